// The time of day comes only from here, so a replay with a fixed clock writes the same files.
#pragma once

#include <cstdint>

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

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
  // Seconds on a clock that never jumps (for countdowns).
  virtual double steadySeconds() = 0;
};

}  // namespace pinplot
