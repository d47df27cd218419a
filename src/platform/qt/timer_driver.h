// Runs one QTimer for each timer field of the window state (Timer1, Timer2, Timer3). Each
// timer follows its field's enabled and interval attributes and ticks the field on timeout.
// (Qt does not deliver a timer's timeout again while its handler, letting events run, is still
// busy with the last one.)
#pragma once

#include <QTimer>
#include <memory>
#include <vector>

namespace pinplot {

class Field;
class MainWindowState;

class TimerDriver {
 public:
  explicit TimerDriver(MainWindowState& state);
  ~TimerDriver();
  TimerDriver(const TimerDriver&) = delete;
  TimerDriver& operator=(const TimerDriver&) = delete;

  // The timer that runs `field`, or nullptr when the field is not a timer.
  const QTimer* timerOf(const Field& field) const;

 private:
  struct Driven {
    Field* field;
    std::unique_ptr<QTimer> timer;
  };
  void follow(Driven& driven);
  static void tick(Field& field);

  MainWindowState& state_;
  std::vector<std::unique_ptr<Driven>> timers_;
  int observer_ = 0;
};

}  // namespace pinplot
