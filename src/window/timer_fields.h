// Keeps one timer of a `Timers` for each timer field of the window state: the timer runs while
// its field is enabled with an interval above zero, and each timeout ticks the field.
#pragma once

#include <vector>

namespace pinplot {

class Field;
class MainWindowState;
class Timers;

class TimerFields {
 public:
  TimerFields(MainWindowState& state, Timers& timers);
  ~TimerFields();
  TimerFields(const TimerFields&) = delete;
  TimerFields& operator=(const TimerFields&) = delete;

  // The number in `timers` of the timer that runs `field`, or -1 when the field is not a timer.
  int timerOf(const Field& field) const;

 private:
  struct Wired {
    Field* field;
    int timer;
  };
  void follow(const Wired& wired);

  MainWindowState& state_;
  Timers& timers_;
  std::vector<Wired> wired_;
  int observer_ = 0;
};

}  // namespace pinplot
