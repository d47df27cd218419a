// The intake of a KISS TNC, on the com port or over TCP: the bytes it sends become monitor lines
// (kiss_line_reader.h), and each line, ended by the CR a text TNC ends its lines with, is handed to
// the classifier as a line of source Kiss: one a pass, in the order heard, and only while the
// intake is free (what arrives meanwhile waits in the device, or as lines already read).
//
//   c0 00 82 a0 a4 a6 40 40 e0 9c 60 86 82 98 98 e1 03 f0 21 68 69 c0   ->   "N0CALL>APRS:!hi\r"
//
// A frame that is no APRS frame (not UI, another PID, malformed addresses, a command other than
// data) is skipped and counted in the debug log; a spoilt frame (a bad escape, too long) leaves
// one error record:
//
//   ERROR  57KISS frame dropped: a byte other than DC or DD after the escape DB in SUB KISSRECEIVE 12/15/2026 2:30:05 PM
#pragma once

namespace pinplot {

struct Context;
class MainWindowState;

// The two links a KISS TNC may use; each has its own stream state.
enum class KissLink { Serial, Tcp };

// Whether the operator has said the TNC on the com port speaks KISS (Ports menu).
bool comPortSpeaksKiss(const MainWindowState& s);

// Reads what the link's device holds when no line waits, and hands over the next line; runs again
// (posted) while lines or bytes wait, and once the intake is free when it is busy.
void kissPass(Context& ctx, KissLink link);
// Takes what the device still holds before it goes (the complete frames become lines that are
// still handed over), then forgets the frame that was broken off, so it is never joined to the
// first bytes of the next connection or opening.
void endKissStream(Context& ctx, KissLink link);
// Forgets the frame being read, for a stream that starts again (the port opened again, the mode
// switched): bytes before the next FEND are noise.
void restartKissStream(Context& ctx, KissLink link);

}  // namespace pinplot
