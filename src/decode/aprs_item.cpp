// APRS item: like an object, a position reported for something other than the sending station,
// but with a name of 3 to 9 characters and no time stamp.
//
//   )NNN..NNN!POSITION...                ("_" in place of "!" kills the item)
//   | |      | |
//   1 2      | state + 1                 positions counted from 1
//   name       3 to 9 characters at 2, ended by the first "!" or "_" (so it holds neither);
//              the unit is the name without trailing blanks
//   state      "!" live, "_" killed (no position to follow)
//   position   right after the state: plain (DDMM.hhN/DDDMM.hhW, as after "!") or compressed
//              (13 characters, from a symbol table character on)
// Symbol, course, speed and comment are not read.
//
// Real packets (APRS-IS, February 2014), information field after the header's ":":
//   CX2SA-OG>APJIO4,TCPIP*,qAC,iURUGUAY:)iURUGUAY!3123.31SI05757.75W&_ (( iURUGUAY )) iAPRS server
//                                       |name    |lat    N/S       E/W
//                                                state     lon
//   -> unit iURUGUAY, 31.3885 S, 57.9625 W
//   HG1PNY-1>APDI23,WIDE1-1,WIDE2-2,qAR,HG1PSO-2:)T2HUN!4728.00N/01902.77EIT2 Hungary
//                                                |name |lat    N/S       E/W
//                                                      state     lon
//   -> unit T2HUN, 47.4667 N, 19.0461666666667 E
// A compressed item (a published test packet):
//   )TEST!/0%E/Th4_/  A
//   |name|TYYYYXXXXCcst
//        state
//   -> unit TEST, 60.2305 N, 24.8789686185768 E
#include <string_view>

#include "decode/aprs_objects.h"

namespace pinplot {

namespace {

constexpr std::size_t kNameAt = 1;  // counted from 0
constexpr std::size_t kShortestName = 3;
constexpr std::size_t kLongestName = 9;

}  // namespace

Decoded decodeItem(std::string_view info) {
  const std::size_t state = info.find_first_of("!_", kNameAt);
  if (state == std::string_view::npos || state - kNameAt < kShortestName || state - kNameAt > kLongestName) {
    return notPositionReport();
  }
  const std::string_view name = info.substr(kNameAt, state - kNameAt);
  if (!isUnitName(name)) return notPositionReport();
  if (info[state] == '_') return namedUnit(notPositionReport(), name);
  return namedUnit(decodePositionAt(info, state + 1), name);
}

}  // namespace pinplot
