// $GPWGT, a waypoint sentence whose tenth field carries the station identifier. The classifier
// hands over the whole received line.
//
//   [SOURCE>DEST,PATH:]$GPWGT,x,lat,a,lon,a,x,x,x,station*cs
//                        1    2  3  4  5  6 7 8 9  10         fields, from the sentence's "$"
// Fields are comma-separated (blanks around a field dropped, a quoted field without its
// quotes); fewer than ten is error 62. Counting starts at the sentence's own "$", so a
// digipeater path does not shift the fields. Fields 3 to 6 are copied unchanged into
// latitude, northsouth, longitude and eastwest: the position is already in decimal degrees
// and is not checked here. Fields 2 and 7 to 9 are not used; field 10 is the classifier's.
//
// Examples of the layout:
//   $GPWGT,1,47.6205,N,122.3493,W,0,0,0,TEAM7*00
//   1        latitude  longitude        station
//                    N/S        E/W
//          -> 47.6205 N, 122.3493 W, station TEAM7
//   N7ABC-9>APRS,WIDE1-1:$GPWGT,1,45.5231,N,122.6765,W,0,0,0,N7ABC-9*00
//   header and path      1        latitude  longitude        station
//                                         N/S        E/W
//          -> 45.5231 N, 122.6765 W
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

Decoded gpwgt(std::string_view line) {
  return decodeGuarded([&](Decoded& d) {
    const std::vector<std::string> f = sentenceFields(line, "$GPWGT", 10);
    d.latitude = f[2];
    d.northsouth = f[3];
    d.longitude = f[4];
    d.eastwest = f[5];
  });
}

}  // namespace pinplot
