// The points where other events may run (the handlers nest), and work queued for later.
#pragma once

#include <functional>

namespace pinplot {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Let pending events run, then come back.
  virtual void yield() = 0;
  // Serve events until `done` holds, or until the program is ending (a window the operator must
  // close, say).
  virtual void waitUntil(const std::function<bool()>& done) = 0;
  // Run `work` once from the event loop, after the current handler has returned.
  virtual void post(std::function<void()> work) = 0;
  // End the program: leave the event loop.
  virtual void quit() = 0;
};

}  // namespace pinplot
