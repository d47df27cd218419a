#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pinplot {

void QtEventPump::yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::post(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void QtEventPump::quit() {
  quitRequested_ = true;
  QCoreApplication::quit();
}

}  // namespace pinplot
