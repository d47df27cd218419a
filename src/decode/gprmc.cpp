// $GPRMC, the NMEA minimum navigation sentence of a GPS receiver, bare from the serial line or
// as the payload of a radio packet, as the classifier hands it over (at most 80 characters).
//
//   $GPRMC,hhmmss.ss,s,ddmm.mmmm,a,dddmm.mmmm,a,speed,course,ddmmyy,var,v*cs
//         c1        c2 c3       c4 c5        c6
// Pieces, by the positions c1..c6 of the commas:
//   latitude degrees    2 characters at c3+1
//   latitude minutes    up to 7 characters at c3+3, ending at a comma
//   latitude hemisphere 1 character at c4+1
//   longitude degrees   3 characters at c5+1
//   longitude minutes   up to 7 characters at c5+4, ending at a comma
//   longitude hemisphere 1 character at c6+1
// The status letter is not read: a "V" (warning) sentence with a position is decoded like an
// "A" one. Time, speed, course, date and checksum are not read either. The pieces are read as
// $GPGGA's, one comma later (decodeNmeaFix, in gpgga.cpp).
//
// Published receiver output:
//   $GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68
//          time   status    N/S        E/W
//                   latitude  longitude
//          -> 49.2742 N, 123.185333333333 W
//   $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A
//          time   status     N/S         E/W
//                   latitude   longitude
//          -> 48.1173 N, 11.5166666666667 E
//   $GPRMC,161229.487,A,3723.2475,N,12158.3416,W,0.13,309.62,120598,,*10
//          time       status      N/S          E/W
//                       latitude    longitude
//          -> 37.3875 N, 121.97236 W
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

constexpr std::size_t kLatitudeComma = 3;  // c3 above

}  // namespace

Decoded gprmc(std::string_view sentence) { return decodeNmeaFix(sentence, kLatitudeComma); }

}  // namespace pinplot
