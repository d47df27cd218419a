// Date and time texts in the forms the error records, captions and data files use.
#pragma once

#include <cstdint>
#include <string>

namespace pinplot {

struct LocalTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

struct ClockReading {
  std::int64_t utcSeconds = 0;  // seconds since 1970-01-01 00:00 UTC
  LocalTime local;              // the same moment on the operator's wall clock
};

// What tells the time of day (the platform's clock).
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual ClockReading now() = 0;
};

// The general date-time form (US English): "12/15/2026 3:49:12 AM".
std::string generalDateTime(const LocalTime& t);
// The short date form (US English, month/day/year): "12/15/2026".
std::string shortDate(const LocalTime& t);
// The long time form: "3:49:12 AM".
std::string longTime(const LocalTime& t);
// An instant in UTC as ISO 8601 gives it: "2026-12-15T07:30:05Z".
std::string utcStamp(std::int64_t utcSeconds);
// Whole minutes since 1970-01-01 00:00 UTC: a stamp that counts real elapsed minutes across
// month ends and daylight-saving changes.
std::int64_t minutesSinceEpoch(std::int64_t utcSeconds);

}  // namespace pinplot
