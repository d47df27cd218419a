// AX.25 frames and KISS framing made by the tests, the fuzz seeds and the benchmarks: the reverse
// of the intake's KISS deframer and frame decoder, written separately so a fault in one does not
// hide in the other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pinplot::testing {

struct Ax25Address {
  std::string call;       // written as given, up to six characters padded with spaces
  int ssid = 0;           // 0..15
  bool repeated = false;  // the H bit of a digipeater (the command bit of the first two)
};

// A frame without FCS, as KISS carries it: the addresses (destination, source, digipeaters;
// the extension bit on the last), then control, PID and information.
std::string ax25Frame(const std::vector<Ax25Address>& addresses, std::string_view info,
                      unsigned char control = 0x03, unsigned char pid = 0xF0);

// The UI frame of a monitor line SRC>DEST,DIGI1,DIGI2*:info. As gen_packets reads such a line, a
// `*` marks that digipeater and every one before it as repeated. Throws std::invalid_argument
// for a line without `>` or `:`.
std::string ax25FrameFromMonitorLine(std::string_view line);

// C0 as DB DC, DB as DB DD.
std::string kissEscaped(std::string_view bytes);
// One KISS frame: FEND, the type byte (channel in the high nibble, command in the low), the
// escaped data, FEND.
std::string kissFrame(std::string_view data, int channel = 0, int command = 0);

}  // namespace pinplot::testing
