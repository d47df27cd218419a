/*
 * Supplies what a message box falls back on: the program's title for an empty one, and the answer
 * its default button stands for.
 */
#include "platform/dialogs.h"

namespace pinplot {

std::string shownTitle(const std::string& title) { return title.empty() ? kProgramTitle : title; }

MessageAnswer defaultAnswer(const MessageBox& box) {
  // A defaultButton outside the set counts as the first button: 3 with YesNo gives Yes.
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

}  // namespace pinplot
