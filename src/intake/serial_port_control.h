// The TNC's serial port: opening it (with the greeting the TNC sees), closing it, the port menu
// with its speed dialog Form3, the terminal that sends the operator's lines to the TNC, and the
// port failing while open (a USB adapter pulled out).
//
//   to the TNC on opening:   "PINPLOT is ONLINE" CR
//   a terminal line "MYCALL" "MYCALL" CR LF
#pragma once

#include <string>
#include <vector>

#include "platform/serial_settings.h"

namespace pinplot {

struct Context;
struct DeviceFailure;

inline constexpr const char* kPortGreeting = "PINPLOT is ONLINE\r";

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

// The open port failed: it is closed, and the operator is told as of a port that has failed.
void serialPortFailed(Context& ctx, const DeviceFailure& failure);

// The port buttons, the port menu, the speed dialog and the terminal.
void installSerialPortHandlers(Context& ctx);

}  // namespace pinplot
