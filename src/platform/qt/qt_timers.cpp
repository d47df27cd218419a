/*
 * Keeps repeating timers in a vector and uses each one's index as its number. Entries are never
 * erased, so a number stays good for the object's whole life; add leaves the timer stopped until
 * set starts it.
 */
#include "platform/qt/qt_timers.h"

namespace pinplot {

int QtTimers::add(std::function<void()> tick) {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [tick = std::move(tick)] {
    try {
      tick();
    } catch (...) {
      // A handler's own steps record their errors; nothing may leave the event loop.
    }
  });
  timers_.push_back(std::move(timer));
  return static_cast<int>(timers_.size()) - 1;
}

void QtTimers::set(int timer, bool running, int intervalMs) {
  // An unknown number throws std::out_of_range; a negative one becomes a huge index and does too.
  QTimer& qtimer = *timers_.at(static_cast<std::size_t>(timer));
  if (running) {
    qtimer.start(intervalMs);
  } else {
    qtimer.stop();
  }
}

const QTimer* QtTimers::timer(int timer) const {
  if (timer < 0 || static_cast<std::size_t>(timer) >= timers_.size()) return nullptr;
  return timers_[static_cast<std::size_t>(timer)].get();
}

}  // namespace pinplot
