/*
 * Converts between UTC milliseconds since 1970 and the text form by integer arithmetic alone, with
 * no time zone involved. cotTime splits the number into days and a time of day and turns the days
 * into a date; parseCotTime checks the text position by position and goes the other way.
 * daysFromCivil and civilFromDays have to stay exact inverses, or a time read and written again
 * would change its date.
 */
#include "tak/cot_time.h"

#include <charconv>

namespace pinplot {

namespace {

// Days from 1970-01-01 to a civil date, and back (the proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day comes last and January and February belong to the
  // year before. 2027-01-04 becomes year 2026, era 5, yoe 26, doy 306 + 3 = 309 and doe 9490 + 6 +
  // 309 = 9805; 5 * 146097 + 9805 - 719468 gives day 20822.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far in the 400-year era, so that dividing by 365 gives the
  // right year even on a leap day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

void putDigits(std::string& out, std::int64_t value, int width) {
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

// `width` digits at `at`; none when any is not a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// ".sss" of 1 to 9 digits at `at`, as milliseconds; `at` moves past it.
std::optional<int> fractionMs(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '.') return 0;
  ++at;
  int ms = 0;
  int digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Digits after the third are counted but cut off, not rounded: .1239 gives 123, while .5 is
    // padded below to 500.
    if (digits < 3) ms = ms * 10 + (text[at] - '0');
    ++digits;
    ++at;
  }
  if (digits == 0 || digits > 9) return std::nullopt;
  for (int i = digits; i < 3; ++i) ms *= 10;
  return ms;
}

}  // namespace

std::string cotTime(std::int64_t utcMs) {
  std::int64_t days = utcMs / 86400000;
  std::int64_t msOfDay = utcMs % 86400000;
  // Division rounds toward zero, so a time before 1970 is moved into the day before: -1 becomes
  // day -1 and 86399999 ms, written 1969-12-31T23:59:59.999Z.
  if (msOfDay < 0) {
    msOfDay += 86400000;
    --days;
  }
  const Civil date = civilFromDays(days);
  std::string out;
  out.reserve(24);
  putDigits(out, date.year, 4);
  out += '-';
  putDigits(out, date.month, 2);
  out += '-';
  putDigits(out, date.day, 2);
  out += 'T';
  putDigits(out, msOfDay / 3600000, 2);
  out += ':';
  putDigits(out, msOfDay / 60000 % 60, 2);
  out += ':';
  putDigits(out, msOfDay / 1000 % 60, 2);
  out += '.';
  putDigits(out, msOfDay % 1000, 3);
  out += 'Z';
  return out;
}

std::optional<std::int64_t> parseCotTime(std::string_view text) {
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The month is checked first, since daysInMonth uses it as an index.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  std::size_t at = 19;
  const std::optional<int> ms = fractionMs(text, at);
  if (!ms || at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  const std::int64_t days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // A second of 60 gets this far and carries over into the next minute.
  return ((days * 24 + *hour) * 60 + *minute) * 60000 + static_cast<std::int64_t>(*second) * 1000 + *ms;
}

}  // namespace pinplot
