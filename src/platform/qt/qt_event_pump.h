// The event pump over Qt's event loop: yield runs pending events, post queues work on the loop.
//
// A long import yields several times for every line. Running the event loop each time costs
// more than the line itself, so yield runs it only when `interval` has passed since it last
// did: the window still repaints far more often than 30 times a second, and events run in the
// order they came, as before.
//
// Posted work belongs to the pump: work still waiting when the pump ends is dropped with it, so
// it never runs against a program that is gone (a telnet pass queued as the program ended).
//
// Posted work runs in order, what it posts in turn included, for up to kPostedSlice before the
// event loop has its turn again. A pass of the intake a line, each a turn of the loop, cost more
// in the loop's poll of every connection (two hundred pages of the status board) than the line
// itself; the loop still turns at least every slice, so no connection waits long.
#pragma once

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "platform/event_pump.h"

namespace pinplot {

inline constexpr std::chrono::milliseconds kYieldInterval{4};
inline constexpr std::chrono::microseconds kPostedSlice{2000};

class QtEventPump : public EventPump {
 public:
  explicit QtEventPump(std::chrono::milliseconds interval = kYieldInterval);
  void yield() override;
  void waitUntil(const std::function<bool()>& done) override;
  void post(std::function<void()> work) override;
  void quit() override;
  bool quitRequested() const { return quitRequested_; }

 private:
  std::chrono::nanoseconds interval_;
  // When events last ran, on the coarse monotonic clock (a read costs a few nanoseconds where the
  // precise one costs a hundred, and its few milliseconds of grain are finer than `interval`).
  std::optional<std::chrono::nanoseconds> eventsRan_;
  void runPosted();

  std::deque<std::function<void()>> posted_;
  bool runQueued_ = false;
  QObject postedTo_;  // the receiver of the runs of posted work, ended with the pump
  bool quitRequested_ = false;
};

}  // namespace pinplot
