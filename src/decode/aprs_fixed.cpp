// APRS position without time stamp: the information field of a "!" or "=" report, as the
// classifier hands it over (at most 80 characters).
//
//   !DDMM.hhN/DDDMM.hhW$comment...      ("=" for a station that takes messages)
//   | |  |   | |  |    |
//   1 2  4   9 11 14   19               positions counted from 1
// Pieces, read at fixed positions:
//   latitude degrees     2 characters at 2      latitude minutes   5 characters at 4
//   latitude hemisphere  character 9
//   longitude degrees    3 characters at 11     longitude minutes  5 characters at 14
//   longitude hemisphere character 19
// Symbol table (10) and symbol (20) are not read; what follows them is the course, speed,
// altitude and comment of aprs_comment.cpp. Position ambiguity (blanks
// in place of the last digits) is read by the strict reading: trailing blanks are dropped, so
// "03.  " reads as 3 minutes, while a blank between digits rejects the report. Compressed
// positions fail the reading and are rejected; one station family's compressed beacon, which
// begins "=b4\'", is rejected without any error record.
//
// Real packets (APRS-IS, February 2014), information field after the header's ":":
//   IR0AAC>APRX28,WIDE2-1,qAR,IR0AAD:!4259.17NI01228.94E#PHG27302/APRX 2.08 - CISAR Assisi
//                                    type    N/S       E/W
//                                     lat      lon
//   -> 42.9862 N, 12.4823333333333 E
//   DB0HML>APU25N,TCPIP*,qAC,THIRD:=5207.23N/00921.62ErINTERMAR Echolink ReLay 432.850 Mhz
//                                  type    N/S       E/W
//                                   lat      lon
//   -> 52.1205 N, 9.36033333333333 E
//   YE0EEE-13>APRX20,TCPIP*,qAC,T2JKTP:!0614.36SI10644.65E& aprxv2.0 Linux Igate TPlink WR1043ND
//                                      type    N/S       E/W
//                                       lat      lon
//   -> 6.2393 S, 106.744166666667 E
#include <string>

#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/aprs_compressed.h"
#include "decode/aprs_objects.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

// A piece of the layout above: its position (from 1) and its length.
struct Piece {
  std::size_t start;
  std::size_t length;
};
constexpr Piece kLatitudeDegrees{2, 2};
constexpr Piece kLatitudeMinutes{4, 5};
constexpr Piece kNorthSouth{9, 1};
constexpr Piece kLongitudeDegrees{11, 3};
constexpr Piece kLongitudeMinutes{14, 5};
constexpr Piece kEastWest{19, 1};

// The beacon whose failure is not worth a record (compared without regard to case).
constexpr std::string_view kQuietCompressedBeacon = "=b4\\'";

std::string_view pieceAt(std::string_view report, Piece piece, std::size_t shift) {
  return midView(report, piece.start + shift, piece.length);
}

}  // namespace

Decoded decodeAprsPosition(std::string_view report, std::size_t shift) {
  return decodeGuarded([&](Decoded& decoded) {
    decodePosition(PositionPieces{pieceAt(report, kLatitudeDegrees, shift), pieceAt(report, kLatitudeMinutes, shift),
                                  pieceAt(report, kNorthSouth, shift), pieceAt(report, kLongitudeDegrees, shift),
                                  pieceAt(report, kLongitudeMinutes, shift), pieceAt(report, kEastWest, shift)},
                   decoded);
  });
}

Decoded APRSfixed(std::string_view report) {
  Decoded decoded = decodePositionAt(report, 1);
  if (decoded.isPosition() && !isCompressedPosition(midView(report, 2))) readPositionComment(midView(report, 21), decoded);
  if (!decoded.isPosition() && istartsWith(report, kQuietCompressedBeacon)) decoded.recorded = false;
  return decoded;
}

}  // namespace pinplot
