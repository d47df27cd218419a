// APRS position with time stamp: the information field of an "@" or "/" report (a station that
// reports while it moves), as the classifier hands it over (at most 80
// characters). The seven-character time stamp shifts every piece by seven places against the
// "!" form (see aprs_fixed.cpp).
//
//   @DDHHMMzDDMM.hhN/DDDMM.hhW$comment...    ("/" when the station takes no messages;
//   | |      | |    | |  |    |              time stamp DDHHMMz, HHMMSSh or DDHHMM/)
//   1 2      9 11   16 18 21  26             positions counted from 1
// Pieces, read at fixed positions:
//   latitude degrees     2 characters at 9      latitude minutes   5 characters at 11
//   latitude hemisphere  character 16
//   longitude degrees    3 characters at 18     longitude minutes  5 characters at 21
//   longitude hemisphere character 26
// The time stamp itself, the symbol, course, speed and weather data are not read.
//
// Real packets (APRS-IS, February 2014), information field after the header's ":":
//   DL3SL-6>APU25N,TCPIP*,qAC,DB0ANF-S2:@051340z4911.30N/00926.79E_045/000g000t041r000P000p000h78b09995/
//                                       type    lat    N/S       E/W
//                                        time            lon
//   -> 49.1883 N, 9.4465 E
//   N8VKX-10>APRX26,TCPIP*,qAC,THIRD:/134028h3951.44NI08432.96W#WIDE1 digiGate 10W omni
//                                    type    lat    N/S       E/W
//                                     time            lon
//   -> 39.8573 N, 84.5493333333333 W
//   AB9FX>APMI01,TCPIP*,qAC,T2POLAND:@051340z4157.95N/08750.67W_000/011g022t023r000p000P000h93b10202L049*Chicago
//                                    type    lat    N/S       E/W
//                                     time            lon
//   -> 41.9658 N, 87.8445 W
#include "decode/decoder_support.h"
#include "common/text.h"
#include "decode/aprs_compressed.h"
#include "decode/aprs_objects.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

constexpr std::size_t kTimeStampShift = 7;  // the seven-character time stamp after the type

}  // namespace

Decoded APRSmoving(std::string_view report) {
  Decoded decoded = decodePositionAt(report, 1 + kTimeStampShift);
  if (decoded.isPosition() && !isCompressedPosition(midView(report, 2 + kTimeStampShift))) {
    readPositionComment(midView(report, 21 + kTimeStampShift), decoded);
  }
  return decoded;
}

}  // namespace pinplot
