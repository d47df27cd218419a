// The event pump over Qt's event loop: yield runs pending events, post queues work on the loop.
#pragma once

#include "platform/event_pump.h"

namespace pinplot {

class QtEventPump : public EventPump {
 public:
  void yield() override;
  void waitUntil(const std::function<bool()>& done) override;
  void post(std::function<void()> work) override;
  void quit() override;
  bool quitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

}  // namespace pinplot
