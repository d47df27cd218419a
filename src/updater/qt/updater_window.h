// pinfetch's one window: its caption and the label `updatemessagelabel`, with the message boxes
// of a run. Full mode opens it maximized; check-only mode minimized and without taking the focus.
#pragma once

#include <QLabel>
#include <QWidget>

#include "updater/updater.h"

namespace pinfetch {

class UpdaterWindow : public QWidget, public Screen {
 public:
  UpdaterWindow(bool checkOnly, double deadlineSeconds);
  void setLabel(const std::string& text) override;
  Answer ask(const std::string& prompt, const std::string& title) override;
  void tell(const std::string& prompt, const std::string& title) override;
  void beep() override;

 private:
  QLabel* updatemessagelabel_;
};

}  // namespace pinfetch
