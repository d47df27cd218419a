#include "platform/qt/qt_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <string>

namespace pinplot {
namespace {

qint64 asSeconds(const LocalTime& t) {
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC)
      .toSecsSinceEpoch();
}

// The offset kept between zone readings gives the local time the system gives, in zones with
// and without daylight saving time and with a half-hour offset.
TEST(QtClockTest, LocalTimeIsTheSystemsLocalTime) {
  const char* const previous = std::getenv("TZ");
  const std::string kept = previous ? previous : "";
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata", "Australia/Sydney"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    QtClock clock;
    for (int reading = 0; reading < 3; ++reading) {  // the first reads the zone, the others keep it
      const ClockReading r = clock.now();
      const QDateTime system = QDateTime::fromSecsSinceEpoch(r.utcSeconds);
      const qint64 expected = system.toSecsSinceEpoch() + system.offsetFromUtc();
      EXPECT_EQ(asSeconds(r.local), expected) << zone;
    }
  }
  if (previous) ::setenv("TZ", kept.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace pinplot
