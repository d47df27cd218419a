/*
 * Works out the answers a dialog can give without its own window: a box's title and default button
 * from its data, and the form and path questions as plain calls of input(). An implementation
 * therefore has to supply only message() and input().
 */
#include "platform/dialogs.h"

namespace pinplot {

std::string shownTitle(const std::string& title) { return title.empty() ? kProgramTitle : title; }

// A default number that the button set lacks falls back to the first button: 3 on YesNo gives Yes.
MessageAnswer defaultAnswer(const MessageBox& box) {
  const bool second = box.defaultButton == 2;
  switch (box.buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::OkCancel: return second ? MessageAnswer::Cancel : MessageAnswer::Ok;
    case MessageButtons::YesNo: return second ? MessageAnswer::No : MessageAnswer::Yes;
    case MessageButtons::YesNoCancel:
      return box.defaultButton == 3 ? MessageAnswer::Cancel : second ? MessageAnswer::No : MessageAnswer::Yes;
    case MessageButtons::RetryCancel: return second ? MessageAnswer::Cancel : MessageAnswer::Retry;
  }
  return MessageAnswer::Ok;
}

std::optional<std::vector<std::string>> Dialogs::form(const std::string& title, const std::string& note,
                                                      const std::vector<FormEntry>& entries) {
  std::vector<std::string> texts;
  for (const FormEntry& entry : entries) {
    const std::string prompt = texts.empty() && !note.empty() ? note + "\r\n\r\n" + entry.label : entry.label;
    std::string answer = input(prompt, title, entry.value);
    // An empty answer, cancelled or cleared by hand, keeps the starting text, so this version
    // never returns none.
    texts.push_back(answer.empty() ? entry.value : std::move(answer));
  }
  return texts;
}

std::string Dialogs::choosePath(const std::string& title, const std::string& suggested, bool folder) {
  return input(folder ? "The folder to write into:" : "The file to write:", title, suggested);
}

}  // namespace pinplot
