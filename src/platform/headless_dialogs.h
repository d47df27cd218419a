// Message and input boxes for a run with no window: each box is written as one line on the
// error stream and answered as nobody pressing a key would answer it, with its default.
//
//   pinplot: message "PINPLOT IMPORT NOTICE": Pinplot has completed the import ... [OK] -> OK
//   pinplot: input "Pinplot": Enter the port number [default "1"] -> "1"
//
// Once a journal takes them, they are its lines, with its time stamp:
//   2026-12-15T07:30:05Z message: "PINPLOT IMPORT NOTICE": Pinplot has completed ... [OK] -> OK
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/dialogs.h"

namespace pinplot {

class HeadlessDialogs : public Dialogs {
 public:
  explicit HeadlessDialogs(std::ostream& out) : out_(out) {}
  MessageAnswer message(const MessageBox& box) override;
  std::string input(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  bool windowShown() const override { return false; }

  // Where the boxes go from now on: a journal line of kind "message" or "input", written at once.
  using JournalLine = std::function<void(std::string_view what, std::string_view text)>;
  void journalTo(JournalLine journal) { journal_ = std::move(journal); }

 private:
  void tell(std::string_view what, const std::string& text);

  std::ostream& out_;
  JournalLine journal_;
};

// The box's text on one line: every line break (CR LF, LF or a lone CR) becomes " | ".
std::string lineBreaksToBars(const std::string& text);
const char* answerName(MessageAnswer answer);
const char* buttonsName(MessageButtons buttons);

}  // namespace pinplot
