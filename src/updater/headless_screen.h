// The screen of a run with no window: the label and every message box are written as one line on
// the error stream; a question takes the next of the answers given on the command line, or its
// default, OK.
//
//   pinfetch: label: UPDATE MESSAGE: MSG Pinplot 2.22.0
//   pinfetch: message "PINFETCH Message": STOPMSG Close your map program [OK/Cancel] -> Cancel
//   pinfetch: message "PINFETCH FINISHED": Your download is complete [OK] -> OK
#pragma once

#include <deque>
#include <ostream>
#include <vector>

#include "updater/updater.h"

namespace pinfetch {

class HeadlessScreen : public Screen {
 public:
  HeadlessScreen(std::ostream& out, const std::vector<Answer>& answers) : out_(out), answers_(answers.begin(), answers.end()) {}
  void setLabel(const std::string& text) override;
  Answer ask(const std::string& prompt, const std::string& title) override;
  void tell(const std::string& prompt, const std::string& title) override;
  void beep() override {}

 private:
  std::ostream& out_;
  std::deque<Answer> answers_;
};

}  // namespace pinfetch
