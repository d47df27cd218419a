#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <ctime>

namespace pinplot {

QtEventPump::QtEventPump(std::chrono::milliseconds interval) : interval_(interval) {}

namespace {

std::chrono::nanoseconds coarseMonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

void QtEventPump::yield() {
  if (eventsRan_ && coarseMonotonicNow() - *eventsRan_ < interval_) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  eventsRan_ = coarseMonotonicNow();
}

// The wait is a nested event loop that looks at `done` as events run; the program's end leaves
// every event loop, this one too.
void QtEventPump::waitUntil(const std::function<bool()>& done) {
  if (done() || quitRequested_) return;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  look.start(20);
  loop.exec();
}

void QtEventPump::post(std::function<void()> work) {
  posted_.push_back(std::move(work));
  if (runQueued_) return;
  runQueued_ = true;
  QMetaObject::invokeMethod(&postedTo_, [this] { runPosted(); }, Qt::QueuedConnection);
}

// Work may let events run (yield), which may run this again, nested: each piece is taken from
// the queue before it runs, so every piece runs once and in order all the same.
void QtEventPump::runPosted() {
  runQueued_ = false;
  const auto sliceEnds = std::chrono::steady_clock::now() + kPostedSlice;
  while (!posted_.empty()) {
    if (std::chrono::steady_clock::now() > sliceEnds) {
      runQueued_ = true;
      QMetaObject::invokeMethod(&postedTo_, [this] { runPosted(); }, Qt::QueuedConnection);
      return;
    }
    std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    work();
  }
}

// Every event loop is left at once. QCoreApplication::quit() would first ask each window to close,
// and a window that only hides on close (the reply window, the help pages) would keep the
// program running.
void QtEventPump::quit() {
  quitRequested_ = true;
  QCoreApplication::exit(0);
}

}  // namespace pinplot
