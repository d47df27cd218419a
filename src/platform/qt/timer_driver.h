// Runs one QTimer for each timer field of the window state (Timer1, Timer2, Timer3). Each
// timer follows its field's enabled and interval attributes and ticks the field on timeout.
// A tick that comes due while the same timer's handler is still running (the handlers let
// events run) is skipped rather than nested.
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
    bool ticking = false;
  };
  void follow(Driven& driven);
  void tick(Driven& driven);

  MainWindowState& state_;
  std::vector<std::unique_ptr<Driven>> timers_;
  int observer_ = 0;
};

}  // namespace pinplot
