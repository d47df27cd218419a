#include "platform/qt/qt_clock.h"

#include <QDateTime>

namespace pinplot {

QtClock::QtClock() { steady_.start(); }

ClockReading QtClock::now() {
  // One reading serves both forms, so they name the same moment.
  const QDateTime moment = QDateTime::currentDateTime();
  const QDate date = moment.date();
  const QTime time = moment.time();
  ClockReading reading;
  reading.utcSeconds = moment.toSecsSinceEpoch();
  reading.local = LocalTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
  return reading;
}

double QtClock::steadySeconds() { return static_cast<double>(steady_.nsecsElapsed()) / 1e9; }

}  // namespace pinplot
