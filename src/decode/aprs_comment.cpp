// What follows the symbol of a plain APRS position: an optional course/speed extension, then the
// station's comment, in which an altitude may stand. Read for what the unit carries beyond its
// position (its course, speed, altitude and comment, sent on to TAK screens); none of it decides
// whether the report is a position.
//
//   !4903.50N/07201.75W>088/036/A=001234 en route
//                       |   |   |        `- comment (the altitude stays in it, as sent)
//                       |   |   `- altitude, feet above mean sea level
//                       |   `- speed, knots
//                       `- course, degrees true (000 or ... for unknown; 360 for north)
//   @051340z4911.30N/00926.79E_045/000g000t041r000P000p000h78b09995/
//                              `- a weather report's wind: direction/speed, read as course/speed
#include <cctype>
#include <string>

#include "common/text.h"
#include "decode/decoder_support.h"

namespace pinplot {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr std::size_t kCommentLimit = 200;

std::optional<int> digitsOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "/A=" and six digits (a leading "-" for below sea level) anywhere in the comment.
std::optional<double> altitudeIn(std::string_view comment) {
  const std::size_t at = comment.find("/A=");
  if (at == std::string_view::npos || at + 9 > comment.size()) return std::nullopt;
  std::string_view digits = comment.substr(at + 3, 6);
  const bool below = digits[0] == '-';
  if (below) digits.remove_prefix(1);
  const std::optional<int> feet = digitsOf(digits);
  if (!feet) return std::nullopt;
  return (below ? -*feet : *feet) * kMetresPerFoot;
}

}  // namespace

void readPositionComment(std::string_view afterSymbol, Decoded& d) {
  std::string_view rest = afterSymbol;
  if (rest.size() >= 7 && rest[3] == '/') {
    const std::optional<int> course = digitsOf(rest.substr(0, 3));
    const std::optional<int> speed = digitsOf(rest.substr(4, 3));
    if (course && speed) {
      if (*course >= 1 && *course <= 360) d.courseDegrees = *course;
      if (*course >= 1 || *speed >= 1) d.speedKnots = *speed;
      rest.remove_prefix(7);
    }
  }
  d.altitudeMetres = altitudeIn(rest);
  d.comment = trimBlanks(rest.substr(0, kCommentLimit));
}

}  // namespace pinplot
