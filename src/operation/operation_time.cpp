/*
 * Converts between UTC seconds since 1970 and the text forms of a date and time, doing the
 * calendar arithmetic itself. Parsing checks the shape, then the digits, then the ranges, and only
 * then counts days. Formatting goes the other way: civilFrom splits the seconds into a CivilTime,
 * which snprintf writes out. The functions share no state, so calls may come in any order.
 */
#include "operation/operation_time.h"

#include <charconv>
#include <cstdio>

namespace pinplot {

namespace {

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
  // Counting the year from March puts the leap day last, so it shifts no other month. For
  // 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 -
  // 719468 gives 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilTime civilFrom(std::int64_t utc) {
  std::int64_t days = utc / 86400;
  std::int64_t rest = utc % 86400;
  // Division rounds toward zero, so a moment before 1970 has to borrow a day: -1 gives rest 86399
  // and days -1, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  const char* first = text.data() + at;
  // from_chars alone would take a minus sign, or stop early at a letter and still report success,
  // so the characters are checked first.
  for (std::size_t i = 0; i < count; ++i) {
    if (first[i] < '0' || first[i] > '9') return false;
  }
  return std::from_chars(first, first + count, value).ec == std::errc();
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

std::string formatted(const char* pattern, const CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace

std::optional<std::int64_t> parseOperationTime(std::string_view text) {
  CivilTime t;
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  if (!digitsAt(text, 0, 4, t.year) || !digitsAt(text, 5, 2, t.month) || !digitsAt(text, 8, 2, t.day) ||
      !digitsAt(text, 11, 2, t.hour) || !digitsAt(text, 14, 2, t.minute)) {
    return std::nullopt;
  }
  // The month is tested before daysIn, which uses it as an index into a table of twelve.
  // 2024-02-29 passes, 2026-02-29 does not.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month) || t.hour > 23 || t.minute > 59) {
    return std::nullopt;
  }
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60;
}

std::string operationTimeText(std::int64_t utc) { return formatted("%04d-%02d-%02d %02d:%02d", civilFrom(utc)); }

std::string hourMinuteText(std::int64_t utc) {
  const CivilTime t = civilFrom(utc);
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", t.hour, t.minute);
  return text;
}

std::string isoUtcText(std::int64_t utc) { return formatted("%04d-%02d-%02dT%02d:%02d:%02dZ", civilFrom(utc)); }

}  // namespace pinplot
