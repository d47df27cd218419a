// Compressed APRS position: 13 characters in place of the plain position, after the "!" or "="
// type, after the "@" or "/" type and its seven-character time stamp, or inside an object or an
// item. Numbers are base 91: each character's code less 33 ("!" = 0 .. "{" = 90), the most
// significant first.
//
//   T YYYY XXXX C c s t
//   1 2    6    10 11 12 13          positions counted from 1
//   T     symbol table: "/", "\", an overlay letter A-Z, or a-j (overlay digits 0-9)
//   YYYY  latitude:  90 - y / 380926 degrees
//   XXXX  longitude: -180 + x / 190463 degrees
//   C     symbol code
//   c s   nothing when c is blank; else, by the type byte and c:
//           NMEA source GGA      altitude 1.002^((c-33)*91 + s-33) feet
//           c - 33 from 0 to 89  course (c-33)*4 degrees, speed 1.08^(s-33) - 1 knots
//           c = "{"              radio range 2 * 1.08^(s-33) miles
//   t     compression type byte, t - 33: bit 5 current fix, bits 4-3 NMEA source (00 other,
//         01 GLL, 10 GGA, 11 RMC), bits 2-0 where the position was compressed
// Only the latitude and longitude are shown; the rest is read on demand.
//
// Real packets (APRS-IS, February 2014), information field after the header's ":":
//   VE7RXD-9>APRG14,TCPIP*,qAC,T2VAN:!R4o0p0'@k& sT
//                                    |TYYYYXXXXCcst
//     table R (overlay); y "4o0p" = 14965211; x "0'@k" = 11356146; symbol &; c blank: nothing
//     -> 50.7136 N, 120.37610454524 W
//   ZS6SS-4>APWW10,TCPIP*,qAC,T2ENGLAND:=/[bo(URDO& sT 30m iGate
//                                      |TYYYYXXXXCcst
//     table /; y "[bo(" = 44252488; x "URDO" = 39594692; symbol &; c blank: nothing
//     -> 26.1708 S, 27.8865291421431 E
//   AE5PL-10>APJI40,TCPIP*,qAC,AE5PL-IG:!I=^`v6)e,&DaS pete@ae5pl.net
//                                      |TYYYYXXXXCcst
//     t "S" (50): current fix, source GGA, so c "D" s "a" are altitude 1.002^3249 = 659.5 feet
//     -> 33.2673 N, 96.5326703874243 W
//   KK5MR-4>WIDE2-1,qAR,AE5PL-10:=/=e^,636--{5C  146.78- PL114.8 Greenville,Tx
//                                |TYYYYXXXXCcst
//     t "C" (34): source other; c "{": radio range 2 * 1.08^20 = 9.32 miles
//     -> 33.1158 N, 96.1203383334296 W
//   CU3CO>APU25N,TCPIP*,qAC,PORTUGAL:@051340z/:wgjGXfn_??bg028t063r000p000P000h72b09886B
//                                    |time   TYYYYXXXXCcst
//     t "b" (65): source other; c "?" (30): course 120 degrees; s "?" (30): 9.06 knots
//     -> 38.6570 N, 27.2274982542541 W
#include "decode/aprs_compressed.h"

#include <cmath>
#include <utility>

#include "common/error.h"
#include "common/numbers.h"
#include "decode/decoder_support.h"

namespace pinplot {

namespace {

constexpr int kBase91First = '!';
constexpr int kBase91Last = '{';
constexpr double kLatitudeUnitsPerDegree = 380926;
constexpr double kLongitudeUnitsPerDegree = 190463;
constexpr int kRangeMarker = 90;       // c - 33 of "{"
constexpr int kNmeaSourceBits = 0x18;  // bits 4-3 of t - 33
constexpr int kNmeaSourceGga = 0x10;
constexpr int kCurrentFixBit = 0x20;

int code(char c) { return static_cast<unsigned char>(c); }

bool inRange(char c, int first, int last) { return code(c) >= first && code(c) <= last; }

bool isBase91(char c) { return inRange(c, kBase91First, kBase91Last); }

bool isSymbolTable(char c) {
  return c == '/' || c == '\\' || inRange(c, 'A', 'Z') || inRange(c, 'a', 'j');
}

// Four base-91 digits, or -1 when one is not a base-91 character.
long base91Value(std::string_view digits) {
  long value = 0;
  for (const char c : digits) {
    if (!isBase91(c)) return -1;
    value = value * 91 + (code(c) - kBase91First);
  }
  return value;
}

// The characters after the position digits: the symbol code, which may also be "}", and the
// course/speed and type characters, which may be blank.
bool tailValid(std::string_view block) {
  if (!isBase91(block[9]) && block[9] != '}') return false;
  for (std::size_t k = 10; k < kCompressedPositionLength; ++k) {
    if (!inRange(block[k], ' ', kBase91Last)) return false;
  }
  return true;
}

}  // namespace

bool isCompressedPosition(std::string_view position) { return !position.empty() && isSymbolTable(position[0]); }

std::optional<CompressedPosition> readCompressedPosition(std::string_view position) {
  if (position.size() < kCompressedPositionLength || !isSymbolTable(position[0]) || !tailValid(position)) {
    return std::nullopt;
  }
  const long y = base91Value(position.substr(1, 4));
  const long x = base91Value(position.substr(5, 4));
  if (y < 0 || x < 0) return std::nullopt;
  CompressedPosition p;
  p.symbolTable = position[0];
  p.latitude = 90 - y / kLatitudeUnitsPerDegree;
  p.longitude = -180 + x / kLongitudeUnitsPerDegree;
  p.symbolCode = position[9];
  p.course = position[10];
  p.speed = position[11];
  p.type = position[12];
  return p;
}

CompressedExtra CompressedPosition::extra() const {
  if (course == ' ' || speed == ' ') return CompressedExtra::None;
  if (((code(type) - kBase91First) & kNmeaSourceBits) == kNmeaSourceGga) return CompressedExtra::Altitude;
  // The block's check keeps c at "{" (90) or below.
  return code(course) - kBase91First < kRangeMarker ? CompressedExtra::CourseSpeed : CompressedExtra::Range;
}

std::optional<int> CompressedPosition::courseDegrees() const {
  if (extra() != CompressedExtra::CourseSpeed) return std::nullopt;
  const int c = code(course) - kBase91First;
  return c == 0 ? 360 : c * 4;
}

std::optional<double> CompressedPosition::speedKnots() const {
  if (extra() != CompressedExtra::CourseSpeed) return std::nullopt;
  return std::pow(1.08, code(speed) - kBase91First) - 1;
}

std::optional<double> CompressedPosition::rangeMiles() const {
  if (extra() != CompressedExtra::Range) return std::nullopt;
  return 2 * std::pow(1.08, code(speed) - kBase91First);
}

std::optional<double> CompressedPosition::altitudeFeet() const {
  if (extra() != CompressedExtra::Altitude) return std::nullopt;
  return std::pow(1.002, (code(course) - kBase91First) * 91 + (code(speed) - kBase91First));
}

// A blank course character leaves the type byte without meaning.
bool CompressedPosition::currentFix() const {
  return course != ' ' && ((code(type) - kBase91First) & kCurrentFixBit) != 0;
}

Decoded positionTexts(double latitude, double longitude) {
  Decoded d;
  setPosition(d, std::fabs(latitude), std::fabs(longitude));
  d.northsouth = latitude < 0 ? "S" : "N";
  d.eastwest = longitude < 0 ? "W" : "E";
  return d;
}

Decoded decodeCompressedPosition(std::string_view position) {
  const std::optional<CompressedPosition> p = readCompressedPosition(position);
  if (!p) return rejectedWith(kTypeMismatch);
  Decoded d = positionTexts(p->latitude, p->longitude);
  if (std::fabs(p->latitude) > 90 || std::fabs(p->longitude) > 180) return rejectedWith(kTypeMismatch, std::move(d));
  return d;
}

}  // namespace pinplot
