// The Messages window (Window menu, Ctrl+M): one conversation per unit (A to H) and one for
// everything else, the newest line at the bottom; a line of ours shows its number, state and the
// sources it went through. Usable from the keyboard alone: the conversation list, the lines, the
// addressee and the text follow one another with Tab, Enter in the text sends, Alt+A sends the
// selected line of ours again at once, Alt+C cancels it, Alt+E switches "to every tracked unit".
//
//   A KF7ABC-9 Engine 3 (1 new)  | 14:30:05 KF7ABC-9: need water {12}
//   B K7XYZ-9                    | 14:31:10 to KF7ABC-9: on our way {01} - acknowledged (KISS TCP)
//   Everything else              | To [KF7ABC-9]  Text [.........................] 12/67
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

namespace pinplot {

struct Context;

class MessagesWindow : public QWidget {
 public:
  explicit MessagesWindow(Context& ctx, QWidget* parent = nullptr);
  // Shows the window in front, the conversation of `slot` (0: everything else) chosen.
  void present(int slot = -1);
  // Redraws the list of conversations and the chosen one.
  void refresh();

  QListWidget& conversations() { return *conversations_; }
  QListWidget& lines() { return *lines_; }
  QLineEdit& addressee() { return *to_; }
  QLineEdit& text() { return *text_; }
  QCheckBox& everyUnit() { return *everyUnit_; }
  QLabel& counter() { return *counter_; }

 private:
  int chosenSlot() const;
  void conversationChosen();
  void send();
  void actOnChosenLine(bool cancel);
  void showCount();
  void fillConversations();
  void fillLines();

  Context& ctx_;
  QListWidget* conversations_;
  QListWidget* lines_;
  QLineEdit* to_;
  QLineEdit* text_;
  QCheckBox* everyUnit_;
  QLabel* counter_;
  QLabel* status_;
  QTimer timer_;
};

// Makes the window (hidden) and opens it from the Window menu entry "Messages".
MessagesWindow* installMessagesWindow(Context& ctx, QWidget* parent);

}  // namespace pinplot
