#include "common/datetime.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pinplot {

namespace {

// `value` in decimal with zeros in front up to `width` characters, as printf's "%0<width>d"
// writes it (an error record carries two of these forms, and a feed can fail many lines a
// second).
void appendNumber(std::string& out, int value, int width = 1) {
  if (value < 0) {
    out += '-';
    --width;
  }
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, std::llabs(value)).ptr;
  const auto length = static_cast<int>(end - digits);
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// "%d/%d/%04d": month, day, year.
void appendShortDate(std::string& out, const LocalTime& t) {
  appendNumber(out, t.month);
  out += '/';
  appendNumber(out, t.day);
  out += '/';
  appendNumber(out, t.year, 4);
}

// "%d:%02d:%02d %s": the hour on the twelve-hour clock, minutes, seconds, AM or PM.
void appendLongTime(std::string& out, const LocalTime& t) {
  appendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12);
  out += ':';
  appendNumber(out, t.minute, 2);
  out += ':';
  appendNumber(out, t.second, 2);
  out += t.hour < 12 ? " AM" : " PM";
}

}  // namespace

std::string shortDate(const LocalTime& t) {
  std::string text;
  appendShortDate(text, t);
  return text;
}

std::string longTime(const LocalTime& t) {
  std::string text;
  appendLongTime(text, t);
  return text;
}

std::string generalDateTime(const LocalTime& t) {
  std::string text;
  text.reserve(24);
  appendShortDate(text, t);
  text += ' ';
  appendLongTime(text, t);
  return text;
}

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
