#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace pinplot {

QtEventPump::QtEventPump(std::chrono::milliseconds interval) : interval_(interval) {}

void QtEventPump::yield() {
  if (sinceEventsRan_.isValid() && std::chrono::nanoseconds(sinceEventsRan_.nsecsElapsed()) < interval_) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceEventsRan_.start();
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
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void QtEventPump::quit() {
  quitRequested_ = true;
  QCoreApplication::quit();
}

}  // namespace pinplot
