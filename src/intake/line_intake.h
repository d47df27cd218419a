// Line assembly: received characters become complete lines, shown in the window, copied to the
// debug log and handed one at a time, in arrival order and with their source, to the classifier.
//
// Line ends. Serial: CR, LF or CR LF ends a line; the line keeps one CR at its end (the end the
// classifier counts on) and the LF of a CR LF pair is dropped, so no empty line falls between
// them. A TNC that ends its lines with CR alone and sends several in one burst thus still gives
// one line each. Telnet: the LF ends the line and is not stored, a CR before it is kept, and a
// line ended by LF alone gets the CR. Import replay: each file line gets an LF and is handed over
// as a complete line, shown like a telnet line.
//
//   serial bytes  "N0CALL>APRS:!4916.45N/12311.12W>\r\n"  -> line "N0CALL>APRS:!4916...W>\r"
//   serial bytes  "A>B:!4916.45N...\rC>D:!4903.50N...\r"  -> "A>B:!4916.45N...\r", "C>D:!4903.50N...\r"
//   telnet bytes  "N0CALL>APRS,qAR,W6YX:=3344.95N...\r\n" -> line "N0CALL>...\r"
//   telnet bytes  "N0CALL>APRS,qAR,W6YX:=3344.95N...\n"   -> line "N0CALL>...\r"
//
// The debug log (pinplot.log) holds each complete line as it was handed over, after a mark of its
// source and before CR LF, so a capture of mixed sources can be told apart:
//
//   [serial] N0CALL>APRS:!4916.45N/12311.12W>\r\r\n
//   [kiss] N2PYI>T2RY4Q,WIDE1-1:`h3\l &/"7Q}\r\r\n
//   [kiss] frame skipped on channel 0: not a UI frame (1 skipped)\r\n      a note, not a line
//
// A partial line (serial or telnet) is kept to kMaxLineLength characters; what a line holds
// beyond that is dropped with one error record for the line, and the next line is handled as
// usual. No report comes near that length, and the buffers stay small however the peer behaves.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "decode/report.h"

namespace pinplot {

struct Context;

inline constexpr int kComEvReceive = 2;  // the serial port's "data arrived" event code
inline constexpr const char* kDebugLogName = "pinplot.log";
inline constexpr std::size_t kMaxLineLength = 16 * 1024;

// The serial receive event.
void MSComm1_OnComm(Context& ctx, int eventCode);
// The telnet data event.
void Winsock1_DataArrival(Context& ctx);
// The operator double-clicks the shown line: classify it again.
void incomingdata_DblClick(Context& ctx);
// Hands a complete line from `source` to the classifier, as every source does once it has one:
// shown, logged, classified. Does nothing while intake is suspended (the caller waits for it).
void handOverLine(Context& ctx, std::string line, LineSource source);
// Hands over a report that came whole, with no line to classify (a TAK event): shown and
// logged under its readable one-line form `line`, then run through the pipeline by `run`, as a
// line would be. Does nothing while intake is suspended (the caller waits for it).
void handOverReport(Context& ctx, std::string line, LineSource source, const std::function<Report(Context&)>& run);
// Writes `text` to the debug log, marked as `source`'s, when the log is on; a note of the intake's
// own (a skipped frame) rather than a line.
void noteInDebugLog(Context& ctx, LineSource source, std::string_view text);
// The word that marks a line's source in the debug log ("serial", "kiss" ...).
std::string_view lineSourceWord(LineSource source);
// The serial line being assembled, and the telnet characters not yet forming a line.
const std::string& partialSerialLine(Context& ctx);
const std::string& partialTelnetLine(Context& ctx);
// Takes the telnet characters not yet forming a line out of the intake (a closing connection
// puts back what it can still hand over).
std::string takePartialTelnetLine(Context& ctx);
// Forgets the serial line being assembled (the TNC switched between text and KISS).
void dropPartialSerialLine(Context& ctx);
// True while intake is paused (the pause mark) or a line is being handled.
bool intakeSuspended(const Context& ctx);
// Takes up what waits in the devices (a pass of each posted) unless the intake is busy, when its
// release does.
void takeUpWaitingData(Context& ctx);
// Runs `work` once the intake is free, at once when it is: a notice that waits for the operator
// must not hold up a line that is being handled (the devices' events arrive while one is).
void whenIntakeFree(Context& ctx, std::function<void()> work);

// Told of each complete line once the classifier and the pipeline are done with it, with the
// report it carried (a replay's trace, the debug views).
using LineHandledListener = std::function<void(const Report&)>;
void onLineHandled(Context& ctx, LineHandledListener listener);

// Double-click of incomingdata, and the resumption of intake when the pause mark is lifted.
void installIntakeHandlers(Context& ctx);

}  // namespace pinplot
