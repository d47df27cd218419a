// Number reading and writing shared by every subsystem.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

// Strict number reading: the whole text, apart from leading and trailing blanks, must be a
// decimal number (optional sign, digits, optional "." and digits, optional exponent).
// Anything else throws PinplotError 13 (type mismatch); a value too large throws 6 (overflow).
double readStrict(std::string_view text);

// The strict reading without throwing: the value, or the error number readStrict throws.
struct StrictReading {
  double value = 0;
  int error = 0;
};
StrictReading readStrictChecked(std::string_view text);
// The strict reading's value, or none when the text is no number.
std::optional<double> strictNumber(std::string_view text);

// Lenient number reading: blanks anywhere are ignored, the longest leading part that forms a
// number is read and the rest ignored; no leading number reads as 0. Never fails.
double readLenient(std::string_view text);

// Number text: at most 15 significant digits, no trailing zeros, "." as decimal point, a zero
// kept before the point: 49.2741666666667, 0.5, -45.5, 45.
std::string numberText(double value);

// Four-decimal form ("###0.0000"): at least one digit before the point and exactly four after,
// rounded half away from zero on the number's 15-digit decimal value.
std::string fourDecimal(double value);
// The same rounding with `places` digits after the point (0 to 14): "0.00000" for places 5.
std::string fixedDecimals(double value, int places);

// A number's text with the value that text reads as (exactly what the strict reading of `text`
// gives), for code that shows a number and goes on computing with it: it need not read its own
// text back. No value for a text that does not read back (the largest doubles, whose fifteen
// digits round past the range of numbers).
struct ShownNumber {
  std::string text;
  std::optional<double> value;
};
ShownNumber shownNumber(double value);       // numberText(value) and its value
ShownNumber shownFourDecimal(double value);  // fourDecimal(value) and its value
ShownNumber shownFixedDecimals(double value, int places);

}  // namespace pinplot
