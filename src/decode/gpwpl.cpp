// $GPWPL, the NMEA waypoint sentence, whose name field carries the station for radios and GPS
// units that report stations as waypoints. The classifier hands over the whole received line: a
// bare sentence, or a packet whose payload is (or holds) the sentence.
//
//   [SOURCE>DEST,PATH:]$GPWPL,ddmm.mm,a,dddmm.mm,a,name*cs
//                        1       2    3    4     5   6        fields, from the sentence's "$"
// Fields are comma-separated (blanks around a field dropped, a quoted field without its
// quotes); fewer than six is error 62. Counting starts at the sentence's own "$", so a
// digipeater path, whose commas stand before it, does not shift the fields.
//   latitude   field 2: degrees its first 2 characters, minutes all characters after them
//   hemisphere field 3, kept as written
//   longitude  field 4: degrees its first 3 characters, minutes all characters after them
//   hemisphere field 5, kept as written
// Field 6 (the name) is the classifier's business. A successful decode writes no record.
//
// Published receiver output, the worked example, and the same in a digipeated packet:
//   $GPWPL,4807.038,N,01131.000,E,WPTNME*5C
//   1      latitude N/S         E/W
//                     longitude   name
//          -> 48.1173 N, 11.5166666666667 E
//   $GPWPL,4807.04,N,01131.00,E,TEAM7*5C
//   1      latitude  longitude  name
//                  N/S        E/W
//          -> 48.1173 N, 11.5166666666667 E, station TEAM7
//   KB7XYZ>APRS,WIDE1-1,WIDE2-1:$GPWPL,4916.45,N,12311.12,W,TEAM7*4C
//   header and path, no fields  1      latitude  longitude  name
//                                              N/S        E/W
//          -> 49.2742 N, 123.185333333333 W
#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

Decoded gpwpl(std::string_view line) {
  return decodeGuarded([&](Decoded& decoded) {
    const std::vector<std::string> f = sentenceFields(line, "$GPWPL", 6);
    const std::string_view latitude = f[1];
    const std::string_view longitude = f[3];
    decodePosition(PositionPieces{latitude.substr(0, 2), midView(latitude, 3), f[2], longitude.substr(0, 3),
                                  midView(longitude, 4), f[4]},
                   decoded);
  });
}

}  // namespace pinplot
