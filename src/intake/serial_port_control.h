// The TNC's serial port: opening it (with the greeting the TNC sees), closing it, the port menu
// with its speed dialog Form3, the terminal that sends the operator's lines to the TNC, and the
// port failing while open (a USB adapter pulled out).
//
//   to the TNC on opening:   "PINPLOT is ONLINE" CR
//   a terminal line "MYCALL" "MYCALL" CR LF
//
// A TNC in KISS mode (Ports menu: "The TNC on the com port speaks KISS") is sent nothing: text
// would be noise in its frames, so the greeting is left out and the terminal and the reply window
// say why they send nothing. A TNC's port that goes away (a USB TNC unplugged, a pseudo-terminal
// closed) is opened again by itself once the device is back, looked for with the telnet client's
// pauses; the lines it sent whole before it went are handled first.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_settings.h"

namespace pinplot {

struct Context;
struct DeviceFailure;

inline constexpr const char* kPortGreeting = "PINPLOT is ONLINE\r";
// Why the terminal and the reply window send nothing to a TNC in KISS mode.
inline constexpr const char* kTncSpeaksKiss = "the TNC on the com port speaks KISS (Ports menu)";

// The devices the port numbers name, as the port prompt and the port label's tooltip show
// them, one a line: "COM 1 = /dev/ttyUSB0 (FT232R USB UART)", or "No serial device found.".
std::string serialDeviceList(const std::vector<SerialDevice>& devices);

// Opens the configured port at start-up; asks for a port number when none is set.
void openport(Context& ctx);
void openportcmd_Click(Context& ctx);
void closeportcmd_Click(Context& ctx);
void comportmenu_Click(Context& ctx);
void Form3_Command_OK_Click(Context& ctx);
void Form3_Command_CANCEL_Click(Context& ctx);
void DisplaySend_Click(Context& ctx);
void hidesend_Click(Context& ctx);
void sendtext_GotFocus(Context& ctx);
void Sendkey_Click(Context& ctx);
void comportkiss_Click(Context& ctx);
// Looks for the TNC's port that went away (or a KISS TNC's missing at the start), and opens it
// once it is back.
void ComPortReopenTimer_Timer(Context& ctx);

// The open port failed: it is closed, its complete lines are still handed over, and it is looked
// for until it is back.
void serialPortFailed(Context& ctx, const DeviceFailure& failure);

// The port buttons, the port menu, the speed dialog and the terminal.
void installSerialPortHandlers(Context& ctx);

}  // namespace pinplot
