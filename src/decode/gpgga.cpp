// $GPGGA, the NMEA fix sentence of a GPS receiver, bare from the serial line or as the payload
// of a radio packet, as the classifier hands it over (at most 80 characters).
//
//   $GPGGA,hhmmss.ss,ddmm.mmmm,a,dddmm.mmmm,a,q,nn,h.h,alt,M,geoid,M,age,station*cs
//         c1        c2        c3 c4        c5
// Pieces, by the positions c1..c5 of the commas:
//   latitude degrees    2 characters at c2+1
//   latitude minutes    up to 7 characters at c2+3, ending at a comma
//   latitude hemisphere 1 character at c3+1 (kept as written, "n" too)
//   longitude degrees   3 characters at c4+1
//   longitude minutes   up to 7 characters at c4+4, ending at a comma
//   longitude hemisphere 1 character at c5+1
// Time, fix quality, satellites, altitude and checksum are not read. An empty latitude field
// (no fix yet) is "Blank GPS String"; see decoder_support.h for the failure records. $GPRMC
// carries the same four fields one comma later and is read by the same code, decodeNmeaFix.
//
// Published receiver output:
//   $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
//          time   latitude N/S         E/W
//                            longitude
//          -> 48.1173 N, 11.5166666666667 E (three decimals)
//   $GPGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,*5B
//          time      latitude   N/S           E/W
//                                 longitude
//          -> 47.2852 N, 8.565265 E (minutes cut to 17.1139 and 33.9159)
//   $GPGGA,002153.000,3342.6618,N,11751.3858,W,1,10,1.2,27.0,M,-34.2,M,,0000*5E
//          time       latitude  N/S          E/W
//                                 longitude
//          -> 33.7110 N, 117.85643 W
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

constexpr std::size_t kLatitudeComma = 2;  // c2 above

// Position (from 1) of the k-th comma for k = 1..count: each search starts after the previous
// comma; a search that finds none gives 0, and the search after it starts again at position 1.
std::vector<std::size_t> commaPositions(std::string_view text, std::size_t count) {
  std::vector<std::size_t> positions;
  positions.reserve(count);
  std::size_t previous = 0;
  for (std::size_t k = 0; k < count; ++k) {
    previous = instrExact(text, ",", previous + 1);
    positions.push_back(previous);
  }
  return positions;
}

// A minutes piece: up to 7 characters, ending early at the next comma, so that receivers that
// send two or three decimals (4807.038) are read as well as those that send four.
std::string_view nmeaMinutes(std::string_view sentence, std::size_t start) {
  const std::string_view piece = midView(sentence, start, 7);
  return piece.substr(0, piece.find(','));
}

// The pieces at the positions of the layout above, c[0]..c[3] being c2..c5 (c3..c6 in $GPRMC).
PositionPieces nmeaPieces(std::string_view sentence, const std::size_t* c) {
  return PositionPieces{midView(sentence, c[0] + 1, 2), nmeaMinutes(sentence, c[0] + 3),
                        midView(sentence, c[1] + 1, 1), midView(sentence, c[2] + 1, 3),
                        nmeaMinutes(sentence, c[2] + 4), midView(sentence, c[3] + 1, 1)};
}

bool latitudeFieldBlank(std::size_t before, std::size_t after) {
  return static_cast<long long>(after) - static_cast<long long>(before) <= 1;
}

}  // namespace

Decoded decodeNmeaFix(std::string_view sentence, std::size_t latitudeComma) {
  return decodeGuarded([&](Decoded& decoded) {
    const std::vector<std::size_t> commas = commaPositions(sentence, latitudeComma + 3);
    const std::size_t* fromLatitude = commas.data() + (latitudeComma - 1);
    if (latitudeFieldBlank(fromLatitude[0], fromLatitude[1])) {
      decoded = rejectedSaying("Blank GPS String");
    } else {
      decodePosition(nmeaPieces(sentence, fromLatitude), decoded);
    }
  });
}

Decoded gpgga(std::string_view sentence) { return decodeNmeaFix(sentence, kLatitudeComma); }

}  // namespace pinplot
