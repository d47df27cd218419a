#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pinplot {

QtEventPump::QtEventPump(std::chrono::milliseconds interval) : interval_(interval) {}

void QtEventPump::yield() {
  if (sinceEventsRan_.isValid() && std::chrono::nanoseconds(sinceEventsRan_.nsecsElapsed()) < interval_) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceEventsRan_.start();
}

void QtEventPump::post(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void QtEventPump::quit() {
  quitRequested_ = true;
  QCoreApplication::quit();
}

}  // namespace pinplot
