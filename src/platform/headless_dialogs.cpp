/*
 * Answers boxes with nobody present: the answer is the box's default, and the box and its answer
 * are flattened to one line that tell() sends to the journal or the stream. As input() hands back
 * its default text, the inherited form() and choosePath() return the starting texts and the
 * suggested path.
 */
#include "platform/headless_dialogs.h"

#include "common/text.h"

namespace pinplot {

std::string lineBreaksToBars(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isLineEnd(c)) {
      // Skips the LF of a CR LF pair so that it gives one bar: "a\r\nb" becomes "a | b", while
      // "a\n\nb" gets two bars.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += " | ";
    } else {
      line += c;
    }
  }
  return line;
}

const char* answerName(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok: return "OK";
    case MessageAnswer::Cancel: return "Cancel";
    case MessageAnswer::Yes: return "Yes";
    case MessageAnswer::No: return "No";
    case MessageAnswer::Retry: return "Retry";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn about an enumerator left out.
  return "OK";
}

const char* buttonsName(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return "OK";
    case MessageButtons::OkCancel: return "OK/Cancel";
    case MessageButtons::YesNo: return "Yes/No";
    case MessageButtons::YesNoCancel: return "Yes/No/Cancel";
    case MessageButtons::RetryCancel: return "Retry/Cancel";
  }
  return "OK";
}

void HeadlessDialogs::tell(std::string_view what, const std::string& text) {
  // Once set, the journal replaces the stream entirely, and the kind goes to it as a separate
  // argument.
  if (journal_) {
    journal_(what, text);
    return;
  }
  out_ << "pinplot: " << what << ' ' << text << '\n' << std::flush;
}

MessageAnswer HeadlessDialogs::message(const MessageBox& box) {
  const MessageAnswer answer = defaultAnswer(box);
  tell("message", "\"" + lineBreaksToBars(shownTitle(box.title)) + "\": " + lineBreaksToBars(box.prompt) + " [" +
                      buttonsName(box.buttons) + "] -> " + answerName(answer));
  return answer;
}

std::string HeadlessDialogs::input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) {
  tell("input", "\"" + lineBreaksToBars(shownTitle(title)) + "\": " + lineBreaksToBars(prompt) + " [default \"" +
                    lineBreaksToBars(defaultText) + "\"] -> \"" + lineBreaksToBars(defaultText) + "\"");
  return defaultText;
}

}  // namespace pinplot
