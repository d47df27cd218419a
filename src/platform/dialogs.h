// Message and input boxes. Headless runs print them and answer with the default.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pinplot {

// The title of a box that gives none.
inline constexpr const char* kProgramTitle = "Pinplot";

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageBox {
  std::string prompt;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  std::string title;  // empty: the program's own title
  int defaultButton = 1;  // 1-based among the buttons
};

// The title a box shows: its own, or the program's when it gives none.
std::string shownTitle(const std::string& title);

// The answer a box gives when nobody is there to press a button: its default button.
MessageAnswer defaultAnswer(const MessageBox& box);

// One text of a form the operator fills in: its label and the text it starts with.
struct FormEntry {
  std::string label;
  std::string value;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Several texts asked at once; the texts as typed, in order, or none when cancelled. Where no
  // form can be shown, each is asked in an input box of its own, and a box cancelled keeps its
  // text as it was.
  virtual std::optional<std::vector<std::string>> form(const std::string& title, const std::string& note,
                                                       const std::vector<FormEntry>& entries);
  // A file to write (or, with `folder`, a folder to write into); "" when cancelled. Where no file
  // chooser can be shown, the path is asked in an input box.
  virtual std::string choosePath(const std::string& title, const std::string& suggested, bool folder);
  virtual MessageAnswer message(const MessageBox& box) = 0;
  // Returns the text typed, or "" when the box is cancelled.
  virtual std::string input(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) = 0;
  // Whether an operator sees the window: what only the window shows (a tooltip) is formed
  // only then.
  virtual bool windowShown() const { return true; }
};

}  // namespace pinplot
