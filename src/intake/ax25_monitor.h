// One AX.25 frame, as a KISS TNC hands it over, to the monitor line a text TNC prints for it:
//
//   dest(7) source(7) [digi(7) x 0..8] control(03) PID(F0) information   ->   SRC>DEST,DIGI1,DIGI2*:info
//   a8 64 a4 b2 68 a2 e0 | 9c 64 a0 b2 92 40 e6 | ae 92 88 8a 62 40 63 | 03 f0 | 60 68 ...
//   -> N2PYI-3>T2RY4Q,WIDE1-1:`h3\l &/"7Q}
//
// ax25_monitor.cpp shows the layout in full, with real frames labelled field by field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pinplot {

// Why a frame gives no monitor line. None of these is an error: APRS rides on UI frames only,
// and a channel shared with other packet traffic carries the rest.
enum class Ax25Skip : std::uint8_t {
  None,              // a UI frame: the line was written
  TooShort,          // the frame ends before its control byte or its PID
  NoAddressEnd,      // the frame ends before an address with the extension bit
  TooFewAddresses,   // the extension bit on the first address: no source
  TooManyAddresses,  // no extension bit within 10 addresses
  UnshiftedLetter,   // a callsign byte with its low bit set: not shifted, or the field ends in it
  BadCallsign,       // a callsign character, once shifted back, not A-Z or 0-9 (spaces pad the end)
  NotUi,             // an I, S or U frame other than UI (control 03, the poll bit aside)
  OtherProtocol,     // a PID other than F0, no layer 3
};

// Writes the monitor line of `frame` into `line` (replacing what it held; on a skip it is left
// empty). Only the line's own capacity is used, so a reused line costs no allocation.
Ax25Skip ax25ToMonitorLine(std::string_view frame, std::string& line);

// A few words for the debug log: "not a UI frame", "too many addresses" ...
std::string_view ax25SkipText(Ax25Skip why);

}  // namespace pinplot
