// $GPGGA, the NMEA fix sentence of a GPS receiver, bare from the serial line or as the payload
// of a radio packet. The classifier hands the sentence over in gpggareport.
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
// (no fix yet) is "Blank GPS String"; see decoder_support.h for the failure records.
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
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

void gpgga(Context& ctx) {
  ctx.state.rawgpsdata.setText(ctx.state.gpggareport);
  ctx.state.gpggareport.clear();
  decodeNmeaFix(ctx, kGpggaMarker, 2);
}

}  // namespace pinplot
