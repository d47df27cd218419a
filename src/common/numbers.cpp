#include "common/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "common/error.h"
#include "common/text.h"

namespace pinplot {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of `s` that forms a decimal number, or 0 when none does.
std::size_t numberPrefixLength(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  // Only "e"/"E" opens an exponent, as decimal numbers are written; a "D" ends the number.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    if (j > expStart) end = j;
  }
  return end;
}

constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;  // whole numbers up to it are exact doubles

// The number digits / 10^decimals, for digits within 2^53 and at most 22 decimals: both are exact
// doubles, so their quotient is the correctly rounded value that strtod gives for the text of
// those digits.
// 10^power as a double, for powers from -4 to 22: exact from 10^0 up, the nearest double below it.
constexpr double kTenToThe[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double tenToThe(int power) { return kTenToThe[power + 4]; }

double exactDecimal(bool negative, std::uint64_t digits, int decimals) {
  // A whole number (the degrees of a position) needs no division, the slowest step here.
  const double whole = static_cast<double>(digits);
  const double value = decimals == 0 ? whole : whole / tenToThe(decimals);
  return negative ? -value : value;
}

// A plain decimal ("-45.5063", no exponent, at least one digit) whose digits, read as a whole
// number, stay within 2^53 and that has at most 22 decimals, read exactly: its digits and the
// power of ten are both exact doubles, so their quotient is the correctly rounded value that
// strtod gives. Nothing when the text is not such a number. Every position and time the
// program reads back passes here, so it is one pass over the text.
std::optional<double> plainDecimal(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  bool negative = false;
  if (at != end && (*at == '-' || *at == '+')) negative = *at++ == '-';
  // Fifteen digits stay below 10^15 < 2^53: only a longer text checks its size at each digit.
  const bool shortText = end - at <= 15;
  const auto addDigits = [&](std::uint64_t& digits) {
    for (; at != end && isDigit(*at); ++at) {
      digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
      if (!shortText && digits > kExactLimit) return false;
    }
    return true;
  };
  const char* const firstDigit = at;
  std::uint64_t digits = 0;
  if (!addDigits(digits)) return std::nullopt;
  bool anyDigit = at != firstDigit;
  int decimals = 0;
  if (at != end && *at == '.') {
    const char* const firstDecimal = ++at;
    if (!addDigits(digits)) return std::nullopt;
    decimals = static_cast<int>(at - firstDecimal);
    anyDigit = anyDigit || decimals > 0;
  }
  if (at != end || !anyDigit || decimals > 22) return std::nullopt;
  return exactDecimal(negative, digits, decimals);
}

// Reads a text that numberPrefixLength accepted whole and plainDecimal declined. from_chars
// gives the correctly rounded value as strtod does, without the locale and at a fraction of the
// cost; the rare texts it declines (a "+" sign, a value out of range) go to strtod, whose
// overflow gives infinity.
double readNotPlain(std::string_view text) {
  const std::string number(text.substr(text.size() > 0 && text[0] == '+' ? 1 : 0));
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc() && end == number.data() + number.size()) return value;
  return std::strtod(number.c_str(), nullptr);
}

// Reads a text that numberPrefixLength accepted whole.
double parsePrefix(std::string_view text) {
  if (const std::optional<double> plain = plainDecimal(text)) return *plain;
  return readNotPlain(text);
}

// The first 15 significant digits of a number's exact decimal value, correctly rounded (ties to
// even), as printf's "%.14e" gives them: `digits` holds all 15 (100000000000000 to
// 999999999999999) and `exponent` is the power of ten of the first. 45.50633333333333 gives
// 455063333333333 and 1; 0 gives 0 and 0.
struct SignificantDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kPowersOfTenInt[] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};
// `value` divided by 10^power (0 to 19), with the rest. Each power has a divider of its own whose
// divisor is a constant, which the compiler turns into a multiplication: a division by a
// variable costs several times as much, and every position shown takes a few.
struct Divided {
  std::uint64_t quotient;
  std::uint64_t rest;
};
template <std::size_t... Power>
constexpr auto makeDividers(std::index_sequence<Power...>) {
  return std::array<Divided (*)(std::uint64_t), sizeof...(Power)>{[](std::uint64_t v) {
    return Divided{v / kPowersOfTenInt[Power], v % kPowersOfTenInt[Power]};
  }...};
}
Divided dividedByPowerOfTen(std::uint64_t value, int power) {
  static constexpr auto kDividers = makeDividers(std::make_index_sequence<std::size(kPowersOfTenInt)>());
  return kDividers[static_cast<std::size_t>(power)](value);
}

constexpr std::uint64_t kFifteenDigitsFloor = 100000000000000ULL;  // 10^14
constexpr std::uint64_t kFifteenDigitsEnd = 1000000000000000ULL;   // 10^15

// |value| = mantissa * 2^-shift exactly; times 10^power, rounded to a whole number (ties to
// even). Exact: the product of a 53-bit mantissa and a 64-bit power of ten fits 128 bits.
std::uint64_t scaledRounded(std::uint64_t mantissa, int shift, int power) {
  const Wide product = static_cast<Wide>(mantissa) * kPowersOfTenInt[power];
  Wide whole = product >> shift;
  const Wide rest = product - (whole << shift);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return static_cast<std::uint64_t>(whole);
}

// The exact path for numbers from 10^-4 to 10^15, those "%.15G" writes in fixed notation (every
// position and time the program forms); nothing for others.
std::optional<SignificantDigits> exactFifteenDigits(double magnitude) {
  // The fields of the IEEE 754 double: magnitude = mantissa * 2^(binaryExponent - 53), the
  // mantissa with its leading bit (as frexp and ldexp give them). A subnormal number lies far
  // below this path's range.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biasedExponent = static_cast<int>(bits >> 52);
  if (biasedExponent == 0) return std::nullopt;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binaryExponent = biasedExponent - 1022;
  const int shift = 53 - binaryExponent;
  // The power of ten of 2^(binaryExponent - 1), at or one below the number's: the digit count
  // decides.
  // floor((binaryExponent - 1) * log10(2)) in whole numbers: 78913 / 2^18 is log10(2) closely
  // enough for every exponent of a double.
  int exponent = ((binaryExponent - 1) * 78913) >> 18;
  // The number itself tells which of the two: the digits are then formed once. (Near a power of
  // ten not exact as a double the guess may miss by one; the digits still decide.)
  if (exponent >= -5 && exponent <= 14 && magnitude >= tenToThe(exponent + 1)) ++exponent;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (exponent < -4 || exponent > 14 || shift < 1 || shift > 127) return std::nullopt;
    const int power = 14 - exponent;
    const std::uint64_t digits = scaledRounded(mantissa, shift, power);
    if (digits == kFifteenDigitsEnd && attempt > 0) return SignificantDigits{kFifteenDigitsFloor, exponent + 1};
    if (digits >= kFifteenDigitsEnd) ++exponent;
    else if (digits < kFifteenDigitsFloor) --exponent;
    else return SignificantDigits{digits, exponent};
  }
  return std::nullopt;
}

SignificantDigits fifteenDigits(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return {};
  if (const std::optional<SignificantDigits> exact = exactFifteenDigits(magnitude)) return *exact;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 14);
  *written.ptr = '\0';
  // text: d.dddddddddddddde±XX
  SignificantDigits d;
  d.digits = static_cast<std::uint64_t>(text[0] - '0');
  for (int i = 2; i < 16; ++i) d.digits = d.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  d.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return d;
}

// The digits of `value`, two at a time, written backwards from `end` over `count` characters
// (an even number): zeros in front when the value has fewer.
void writeDigitPairs(std::uint32_t value, char* end, int count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (int i = 0; i < count; i += 2, value /= 100) {
    const char* pair = kPairs + 2 * (value % 100);
    *--end = pair[1];
    *--end = pair[0];
  }
}

// All 15 digits, zeros for a zero, written at `text`.
void writeDigits(const SignificantDigits& d, char* text) {
  text[0] = static_cast<char>('0' + d.digits / kFifteenDigitsFloor);
  // The other fourteen as eight and six: 32-bit divisions cost a fraction of 64-bit ones.
  const std::uint64_t rest = d.digits % kFifteenDigitsFloor;
  writeDigitPairs(static_cast<std::uint32_t>(rest % 100000000), text + 15, 8);
  writeDigitPairs(static_cast<std::uint32_t>(rest / 100000000), text + 7, 6);
}

// "%.15G" in fixed notation: the digits with the point after exponent + 1 of them, trailing
// zeros of the fraction dropped. Formed in place: every decoded position passes here.
std::string plainNumberText(bool negative, const SignificantDigits& d) {
  char digits[15];
  writeDigits(d, digits);
  char text[32];
  char* end = text;
  if (negative) *end++ = '-';
  if (d.exponent < 0) {
    *end++ = '0';
    *end++ = '.';
    end = std::fill_n(end, -d.exponent - 1, '0');
    end = std::copy(digits, digits + 15, end);
  } else {
    char* const point = digits + d.exponent + 1;
    end = std::copy(digits, point, end);
    *end++ = '.';
    end = std::copy(point, digits + 15, end);
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return std::string(text, end);
}

// "%.15G" in scientific notation, for numbers outside fixed notation's range: 15 significant
// digits, trailing zeros of the mantissa dropped, "E" and a signed exponent of at least two
// digits ("1.5E+20", "-2.5E-05").
std::string scientificNumberText(double value) {
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, written.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  const auto exponent = text.find('E');
  std::string mantissa = text.substr(0, exponent);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  if (exponent == std::string::npos) return mantissa;
  return mantissa + text.substr(exponent);
}

// The strict reading of a text this file wrote, when it reads as a number.
std::optional<double> readBack(std::string_view text) {
  const StrictReading reading = readStrictChecked(text);
  if (reading.error != 0) return std::nullopt;
  return reading.value;
}

// The value of a fixed-notation text written from `first`..`last` (its digits without the point,
// `decimals` of them after it): exact from the digits while fifteen or fewer hold them, else
// the strict reading of the text.
std::optional<double> valueOfDigits(bool negative, const char* first, const char* last, int decimals,
                                    std::string_view text) {
  if (last - first > 15) return readBack(text);
  std::uint64_t digits = 0;
  for (; first != last; ++first) digits = digits * 10 + static_cast<std::uint64_t>(*first - '0');
  return exactDecimal(negative, digits, decimals);
}

}  // namespace

StrictReading readStrictChecked(std::string_view text) {
  const std::string_view core = blanksTrimmed(text);
  if (const std::optional<double> plain = plainDecimal(core)) return {.value = *plain};
  const std::size_t length = numberPrefixLength(core);
  if (length == 0 || length != core.size()) return {.error = kTypeMismatch};
  const double value = readNotPlain(core);
  if (std::isinf(value)) return {.error = kOverflow};
  return {.value = value};
}

std::optional<double> strictNumber(std::string_view text) {
  const StrictReading reading = readStrictChecked(text);
  if (reading.error != 0) return std::nullopt;
  return reading.value;
}

double readStrict(std::string_view text) {
  const StrictReading reading = readStrictChecked(text);
  if (reading.error != 0) throw PinplotError(reading.error);
  return reading.value;
}

double readLenient(std::string_view text) {
  const auto dropped = [](char c) { return isBlank(c) || c == '\n'; };
  std::string compact;
  std::string_view read = text;
  if (std::any_of(text.begin(), text.end(), dropped)) {
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [&](char c) { return !dropped(c); });
    read = compact;
  }
  if (const std::optional<double> plain = plainDecimal(read)) return *plain;
  const std::size_t length = numberPrefixLength(read);
  if (length == 0) return 0.0;
  const double value = parsePrefix(read.substr(0, length));
  return std::isfinite(value) ? value : 0.0;
}

ShownNumber shownNumber(double value) {
  if (value == 0.0 || !std::isfinite(value)) return {.text = "0", .value = 0.0};
  // The same text as printf's "%.15G": fixed notation for decimal exponents -4 to 14.
  const SignificantDigits d = fifteenDigits(value);
  if (d.exponent >= -4 && d.exponent < 15) {
    // The text's digits are these 15 with the point 14 - exponent places from their end.
    return {.text = plainNumberText(value < 0, d), .value = exactDecimal(value < 0, d.digits, 14 - d.exponent)};
  }
  std::string text = scientificNumberText(value);
  return {.text = text, .value = readBack(text)};
}

std::string numberText(double value) { return shownNumber(value).text; }

namespace {

// The number of the fifteen digits rounded to `decimals` places, as a whole number of units of
// the last place kept: the first digit dropped decides (half away from zero on the digits, as
// the text reads). Nothing when the units pass 64 bits (10^15 and more at four places).
std::optional<std::uint64_t> unitsOfLastPlace(const SignificantDigits& d, int decimals) {
  const int shift = d.exponent - 14 + decimals;  // units = digits * 10^shift
  if (shift >= 0) return shift <= 4 ? std::optional(d.digits * kPowersOfTenInt[shift]) : std::nullopt;
  if (shift < -15) return 0;
  const Divided units = dividedByPowerOfTen(d.digits, -shift);
  return units.rest >= kPowersOfTenInt[-shift] / 2 ? units.quotient + 1 : units.quotient;
}

// The fixed text of a number of `units` of the last of `decimals` places, with its value.
ShownNumber unitsText(bool negative, std::uint64_t units, int decimals) {
  char text[32];
  char* end = text;
  if (negative) *end++ = '-';
  const Divided parts = dividedByPowerOfTen(units, decimals);
  end = std::to_chars(end, text + sizeof text, parts.quotient).ptr;
  if (decimals > 0) {
    *end++ = '.';
    std::uint64_t fraction = parts.rest;
    for (char* at = end + decimals; at != end; fraction /= 10) *--at = static_cast<char>('0' + fraction % 10);
    end += decimals;
  }
  std::string shown(text, end);
  if (units > kExactLimit) return {.text = shown, .value = readBack(shown)};
  return {.text = std::move(shown), .value = exactDecimal(negative, units, decimals)};
}

// The same rounding on the digits as text, for numbers of any size.
ShownNumber digitsText(double value, const SignificantDigits& d, int decimals) {
  char mantissa[15];
  writeDigits(d, mantissa);
  // The value is 0.mantissa * 10^pointAt; digit `i` of the mantissa (0 first) stands at place
  // pointAt - 1 - i, places outside the 15 are zeros.
  const int pointAt = d.exponent + 1;
  const auto digitAt = [&](int i) { return i >= 0 && i < 15 ? mantissa[i] : '0'; };
  // The value in units of the last place kept, as digits: a leading zero to take a carry, then
  // the whole part (a zero when there is none) and the decimals. At most 309 + 14 digits.
  char scaled[2 + 309 + 14];
  int length = 0;
  scaled[length++] = '0';
  if (pointAt <= 0) scaled[length++] = '0';
  for (int i = std::min(pointAt, 0); i < pointAt + decimals; ++i) scaled[length++] = digitAt(i);
  if (digitAt(pointAt + decimals) >= '5') {
    int i = length - 1;
    while (scaled[i] == '9') scaled[i--] = '0';
    ++scaled[i];
  }
  const int wholeEnd = length - decimals;
  int wholeStart = 0;
  while (wholeStart < wholeEnd - 1 && scaled[wholeStart] == '0') ++wholeStart;
  const bool isZero = std::all_of(scaled, scaled + length, [](char c) { return c == '0'; });
  const bool negative = value < 0 && !isZero;
  char text[2 + sizeof scaled];
  char* end = text;
  if (negative) *end++ = '-';
  end = std::copy(scaled + wholeStart, scaled + wholeEnd, end);
  if (decimals > 0) {
    *end++ = '.';
    end = std::copy(scaled + wholeEnd, scaled + length, end);
  }
  std::string shown(text, end);
  const std::optional<double> read = valueOfDigits(negative, scaled + wholeStart, scaled + length, decimals, shown);
  return {.text = std::move(shown), .value = read};
}

}  // namespace

ShownNumber shownFixedDecimals(double value, int places) {
  const int decimals = std::clamp(places, 0, 14);
  if (!std::isfinite(value)) {
    return {.text = decimals ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0", .value = 0.0};
  }
  // Round on the 15-significant-digit decimal text, so 0.00005 rounds up as it reads.
  const SignificantDigits d = fifteenDigits(value);
  if (const std::optional<std::uint64_t> units = unitsOfLastPlace(d, decimals)) {
    return unitsText(value < 0 && *units != 0, *units, decimals);
  }
  return digitsText(value, d, decimals);
}

std::string fixedDecimals(double value, int places) { return shownFixedDecimals(value, places).text; }

std::string fourDecimal(double value) { return fixedDecimals(value, 4); }

ShownNumber shownFourDecimal(double value) { return shownFixedDecimals(value, 4); }

}  // namespace pinplot
