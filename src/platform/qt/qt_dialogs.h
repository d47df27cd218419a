// Message and input boxes of the windowed program.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace pinplot {

class QtDialogs : public Dialogs {
 public:
  // The window the boxes belong to; none until the main window exists.
  void setParent(QWidget* parent) { parent_ = parent; }
  MessageAnswer message(const MessageBox& box) override;
  std::string input(const std::string& prompt, const std::string& title, const std::string& defaultText) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace pinplot
