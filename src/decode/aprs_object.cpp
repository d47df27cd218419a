// APRS object: a position that a station (often a net control) reports for something else, a
// team, a command post, a staging area, known by a name of exactly nine characters.
//
//   ;NNNNNNNNN*DDHHMMzPOSITION...        ("_" in place of "*" kills the object)
//   | |        ||      |
//   1 2        11 12   19                positions counted from 1
//   name       9 characters at 2, padded with blanks; the unit is the name without them
//   state      character 11: "*" live, "_" killed (no position to follow)
//   time       7 characters at 12 (DDHHMMz, DDHHMM/ or HHMMSSh), not read
//   position   from character 19: plain (DDMM.hhN/DDDMM.hhW, as after "!") or compressed (13
//              characters, from a symbol table character on)
// Symbol, course, speed and comment are not read.
//
// Real packets (APRS-IS, February 2014), information field after the header's ":":
//   SP8EBC-3>APU25N,TCPIP*,qAC,T2POLAND:;NETRES   *121226z5002.35N/02200.72EINasz sponsor
//                                       |name     |time   lat    N/S       E/W
//                                                 state          lon
//   -> unit NETRES, 50.0392 N, 22.012 E
//   IZ7BOJ-11>APD225,...,AE5PL-JF:;ARI_TRANI*010000z4116.27N/01625.73EI Linux APRS Server
//                                 |name     |time   lat    N/S       E/W
//                                           state          lon
//   -> unit ARI_TRANI ("_" inside the name is no state), 41.2712 N, 16.4288333333333 E
// A compressed object (a published test packet):
//   OH2KKU-1>APRS,TCPIP*,qAC,FIRST:;SRAL HQ  *100927zS0%E/Th4_a  AKaupinmaenpolku9,open M-Th12-17
//                                  |name     |time   TYYYYXXXXCcst
//                                            state
//   -> unit SRAL HQ, 60.2305 N, 24.8789686185768 E
#include "decode/aprs_objects.h"

#include <algorithm>
#include <string>
#include <utility>

#include "decode/aprs_compressed.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

constexpr std::size_t kNameAt = 1;  // counted from 0
constexpr std::size_t kNameLength = 9;
constexpr std::size_t kStateAt = 10;
constexpr std::size_t kPositionAt = 18;

bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

}  // namespace

bool isUnitName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), isPrintableAscii) &&
         name.find_first_not_of(' ') != std::string_view::npos;
}

Decoded decodePositionAt(std::string_view info, std::size_t start) {
  const std::string_view position = info.substr(std::min(start, info.size()));
  if (isCompressedPosition(position)) return decodeCompressedPosition(position);
  // The plain reader counts its pieces from the "!" form's, one character after the type.
  return decodeAprsPosition(info, start - 1);
}

Decoded notPositionReport() {
  Decoded d;
  d.outcome = Decoded::Outcome::NotPosition;
  d.recorded = false;
  return d;
}

Decoded namedUnit(Decoded decoded, std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  decoded.unit = std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
  return decoded;
}

Decoded decodeObject(std::string_view info) {
  if (info.size() <= kStateAt || (info[kStateAt] != '*' && info[kStateAt] != '_')) return notPositionReport();
  const std::string_view name = info.substr(kNameAt, kNameLength);
  if (!isUnitName(name)) return notPositionReport();
  if (info[kStateAt] == '_') return namedUnit(notPositionReport(), name);
  return namedUnit(decodePositionAt(info, kPositionAt), name);
}

}  // namespace pinplot
