// What this station hands a KISS TNC to transmit: an AX.25 UI frame, in one KISS data frame.
//
//   dest(7) source(7) [path(7) x 0..8] control(03) PID(F0) information
//   each address: 6 characters shifted left one bit, blank padded, then the SSID byte CRRSSSSE:
//   destination E0|ssid<<1, source and unused path 60|ssid<<1, E=1 on the last address only
//
//   N0CALL-7>APRS,WIDE1-1,WIDE2-1::K1ABC-9  :Test{1
//   c0 00 | 82 a0 a4 a6 40 40 e0 | 9c 60 86 82 98 98 6e | ae 92 88 8a 62 40 62 | ae 92 88 8a 64 40 63
//   FEND type  dest APRS           source N0CALL-7        WIDE1-1                WIDE2-1, last
//   | 03 f0 | 3a 4b 31 41 42 43 2d 39 20 20 3a 54 65 73 74 7b 31 | c0
//     UI  F0  :K1ABC-9  :Test{1                                   FEND
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

struct Ax25Address {
  std::string call;  // 1 to 6 letters or digits, upper case
  int ssid = 0;      // 0 to 15
};

// "N0CALL-7" -> N0CALL, 7; none for a text that is no AX.25 address.
std::optional<Ax25Address> parseAx25Address(std::string_view text);
// "WIDE1-1,WIDE2-1" -> two addresses (at most 8); none when one of them is no address.
std::optional<std::vector<Ax25Address>> parseAx25Path(std::string_view text);

// The UI frame, without FCS (a KISS TNC adds it).
std::string ax25UiFrame(const Ax25Address& source, const Ax25Address& destination,
                        const std::vector<Ax25Address>& path, std::string_view information);
// C0, the type byte (channel 0, data), the frame with C0 and DB escaped, C0.
std::string kissDataFrame(std::string_view frame, int channel = 0);

}  // namespace pinplot
