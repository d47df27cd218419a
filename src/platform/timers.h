// Repeating timers run by the event loop. The window's timer fields (Timer1, the telnet timers
// ...) are wired to these at start-up, so the adapter that runs them knows nothing of the fields.
#pragma once

#include <functional>

namespace pinplot {

class Timers {
 public:
  virtual ~Timers() = default;
  // A new timer, stopped, that calls `tick` on each timeout; its number for `set`.
  virtual int add(std::function<void()> tick) = 0;
  // Starts the timer's count afresh with `intervalMs` between ticks, or stops it.
  virtual void set(int timer, bool running, int intervalMs) = 0;
};

}  // namespace pinplot
