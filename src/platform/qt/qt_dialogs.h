// Message and input boxes of the windowed program.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/dialogs.h"

namespace pinplot {

class QtDialogs : public Dialogs {
 public:
  // Where a box of a given size (with its frame) opens: its top-left corner on the screen.
  using Placement = std::function<QPoint(QSize)>;

  // The window the boxes belong to, none until the main window exists, and where they open
  // (without a placement, centred over it).
  void setParent(QWidget* parent, Placement place = {}) {
    parent_ = parent;
    place_ = std::move(place);
  }
  MessageAnswer message(const MessageBox& box) override;
  std::string input(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  std::optional<std::vector<std::string>> form(const std::string& title, const std::string& note,
                                               const std::vector<FormEntry>& entries) override;
  std::string choosePath(const std::string& title, const std::string& suggested, bool folder) override;

  // While the start-up runs, a notice (a box whose only answer is OK) is kept and shown once the
  // sources have started: a box waits for the operator, the TNC and the servers do not. A box
  // with a choice is shown at once, since the start-up goes on by its answer.
  void holdNotices() { holding_ = true; }
  void showHeldNotices();

 private:
  QPointer<QWidget> parent_;
  Placement place_;
  bool holding_ = false;
  std::vector<MessageBox> held_;
};

}  // namespace pinplot
