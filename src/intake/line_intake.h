// Line assembly: received characters become complete lines in `dataline`, shown in the window,
// copied to the debug log and handed one at a time, in arrival order, to the classifier.
//
// Line ends. Serial: a line is complete when its last stored character is CR; an LF is never
// stored and ends one read pass. Telnet: the LF ends the line and is not stored, a CR before it
// is kept. Import replay: each file line gets an LF and is handed over like a telnet line.
//
//   serial bytes  "N0CALL>APRS:!4916.45N/12311.12W>\r\n"  -> dataline "N0CALL>APRS:!4916...W>\r"
//   telnet bytes  "N0CALL>APRS,qAR,W6YX:=3344.95N...\r\n" -> dataline "N0CALL>...\r"
#pragma once

#include <functional>
#include <string>

namespace pinplot {

struct Context;

inline constexpr int kComEvReceive = 2;  // the serial port's "data arrived" event code
inline constexpr const char* kDebugLogName = "pinplot.log";

// The serial receive event.
void MSComm1_OnComm(Context& ctx, int eventCode);
// The telnet data event.
void Winsock1_DataArrival(Context& ctx);
// The operator double-clicks the shown line: classify it again.
void incomingdata_DblClick(Context& ctx);
// Hands a ready line to the intake as the telnet path does (flag "1", receive handler, flag
// "0"). Used by the telnet handler and by the start-up replay of pinplot.imp.
void handOverTelnetLine(Context& ctx, std::string line);
// True while intake is paused (the pause mark) or a line is being handled.
bool intakeSuspended(const Context& ctx);
// Runs `work` once the intake is free, at once when it is: a notice that waits for the operator
// must not hold up a line that is being handled (the devices' events arrive while one is).
void whenIntakeFree(Context& ctx, std::function<void()> work);

// Double-click of incomingdata, and the resumption of intake when the pause mark is lifted.
void installIntakeHandlers(Context& ctx);

}  // namespace pinplot
