#include "common/datetime.h"

#include <cstdio>
#include <ctime>

namespace pinplot {

std::string shortDate(const LocalTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%04d", t.month, t.day, t.year);
  return buffer;
}

std::string longTime(const LocalTime& t) {
  const int hour12 = (t.hour % 12 == 0) ? 12 : t.hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", hour12, t.minute, t.second,
                t.hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string generalDateTime(const LocalTime& t) { return shortDate(t) + " " + longTime(t); }

std::string utcStamp(std::int64_t utcSeconds) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

std::int64_t minutesSinceEpoch(std::int64_t utcSeconds) {
  // Floor division, so instants before 1970 still count down by whole minutes.
  return utcSeconds >= 0 ? utcSeconds / 60 : -((-utcSeconds + 59) / 60);
}

}  // namespace pinplot
