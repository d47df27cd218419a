#include "platform/qt/qt_clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <ctime>

namespace pinplot {

namespace {

constexpr qint64 kZoneRereadSeconds = 60;

}  // namespace

QtClock::QtClock() { steady_.start(); }

void QtClock::readZone(qint64 utcSeconds) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime moment = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC);
  offsetSeconds_ = zone.offsetFromUtc(moment);
  offsetFrom_ = utcSeconds;
  offsetUntil_ = utcSeconds + kZoneRereadSeconds;
  if (zone.hasTransitions()) {
    const QTimeZone::OffsetData next = zone.nextTransition(moment);
    if (next.atUtc.isValid()) offsetUntil_ = std::min(offsetUntil_, next.atUtc.toSecsSinceEpoch());
  }
}

ClockReading QtClock::now() {
  // Whole seconds are all a reading holds: time() gives them from the kernel's last tick, without
  // the clock read a precise time costs on every call (many a line).
  const qint64 utc = static_cast<qint64>(::time(nullptr));
  if (last_ && last_->utcSeconds == utc) return *last_;
  if (utc < offsetFrom_ || utc >= offsetUntil_) readZone(utc);
  // One reading serves both forms, so they name the same moment.
  const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + offsetSeconds_, Qt::UTC);
  const QDate date = local.date();
  const QTime time = local.time();
  ClockReading reading;
  reading.utcSeconds = utc;
  reading.local = LocalTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
  last_ = reading;
  return reading;
}

double QtClock::steadySeconds() { return static_cast<double>(steady_.nsecsElapsed()) / 1e9; }

}  // namespace pinplot
