#include "intake/serial_port_control.h"

#include <cctype>
#include <optional>
#include <string>

#include "common/procedure_markers.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "intake/reconnect.h"
#include "intake/sent_text.h"
#include "intake/telnet_client.h"
#include "platform/device_listener.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/serial_port.h"
#include "platform/sound.h"
#include "window/context.h"
#include "window/click_handler.h"
#include "window/journal.h"

namespace pinplot {

namespace {

constexpr Colour kNoticeColour = 0xFFFF00;
constexpr const char* kPortPromptTitle = "PINPLOT - Set COM PORT";
constexpr const char* kDevicePathHint = "\r\n\r\nA device not listed (a pseudo-terminal) may be typed as its path.";

// The pauses between the attempts to open a port that went away, as the telnet client's.
struct PortReopening {
  ReconnectPause pause;
};

std::string portName(const MainWindowState& s) { return "COM port " + std::to_string(s.commport); }

void journalPort(Context& ctx, const std::string& text) { journalEvent(ctx, "port", text); }

void journalPortOpen(Context& ctx) {
  journalPort(ctx, portName(ctx.state) + " open at " + ctx.state.commsettings);
}

// Arms the next look for a port that went away, saying why on the status line and in the journal.
void lookForPortAgain(Context& ctx, const DeviceFailure& failure) {
  const TelnetTiming& waits = currentTelnetTiming(ctx);
  ctx.memos.of<PortReopening>().pause.schedule(ctx, ctx.state.ComPortReopenTimer, portName(ctx.state),
                                               waits.firstRetryMs, waits.lastRetryMs, failure, "port");
}

// The speed dialog's options and the line settings each writes.
struct SpeedOption {
  Field MainWindowState::*option;
  const char* settings;
};
constexpr SpeedOption kSpeedOptions[] = {
    {&MainWindowState::Form3_Option1_0, "1200,N,8,1"},
    {&MainWindowState::Form3_Option1_1, "2400,N,8,1"},
    {&MainWindowState::Form3_Option1_2, "4800,N,8,1"},
    {&MainWindowState::Form3_Option1_3, "9600,N,8,1"},
    {&MainWindowState::Form3_Option1_4, "19200,N,8,1"},
    {&MainWindowState::Form3_Option1_5, "38400,N,8,1"},
    {&MainWindowState::Form3_Option1_6, "57600,N,8,1"},
    {&MainWindowState::Form3_Option1_7, "115200,N,8,1"},
};

std::string waitingText(const MainWindowState& s) {
  return "Waiting to confirm com activity on port " + std::to_string(s.comportnumber) + " at speed " +
         s.commsettings;
}

// The port prompt, followed by the device the port is saved as and the devices the numbers name.
std::string portPrompt(Context& ctx, const std::string& partPrompt) {
  const MainWindowState& s = ctx.state;
  std::string saved;
  if (!s.comportdevice.empty()) {
    saved = "COM " + std::to_string(s.comportnumber) + " is saved as " + s.comportdevice + "\r\n\r\n";
  }
  return partPrompt + "\r\n\r\n" + saved + serialDeviceList(ctx.platform.serial().devices()) + kDevicePathHint;
}

// The port label's tooltip says which device each port number names. Listing the devices reads
// thousands of system files, so a run without a window leaves the tooltip as it is.
void showDeviceList(Context& ctx) {
  if (!ctx.platform.dialogs().windowShown()) return;
  ctx.state.INcomport.setToolTip(serialDeviceList(ctx.platform.serial().devices()));
}

void showPortLabel(Context& ctx) {
  ctx.state.INcomport.setCaption("IN com port " + std::to_string(ctx.state.comportnumber));
  showDeviceList(ctx);
}

void showMessage(Context& ctx, std::string prompt, std::string title, MessageIcon icon = MessageIcon::None) {
  ctx.platform.dialogs().message(
      {.prompt = std::move(prompt), .buttons = MessageButtons::Ok, .icon = icon, .title = std::move(title)});
}

void tellPortDoesNotExist(Context& ctx) {
  showMessage(ctx,
              "COM PORT SPECIFIED DOES NOT EXIST OR HAS FAILED.\r\nPlease specify a valid com port to continue.",
              "COM PORT ERROR", MessageIcon::Critical);
}

void showClosedNotice(MainWindowState& s) {
  s.PGMmessage.setBackColor(kNoticeColour);
  s.PGMmessage.setText("<<< NOTICE >>> COM PORT CLOSED!!!");
}

// The messages of a failed open. A port held by another program also closes this one's state.
void tellOpenFailure(Context& ctx, const PinplotError& e) {
  if (e.number() == kComPortNotFound) {
    showClosedNotice(ctx.state);
    tellPortDoesNotExist(ctx);
  } else if (e.number() == kComPortInUse) {
    closeportcmd_Click(ctx);
    showMessage(ctx,
                e.description() +
                    "\r\n(Another application may be using it.)\r\nResolve the problem and re-Open the Port in "
                    "Pinplot.",
                "COM PORT ERROR", MessageIcon::Critical);
  } else {
    ctx.state.PGMmessage.setText("COM PORT ERROR: " + e.description());
  }
}

// After an open by the stable name, the number follows the device: it may have another number
// today. The name of what was opened is kept beside the number and saved, so the next start
// opens the same device.
void keepDeviceName(Context& ctx, bool byName) {
  MainWindowState& s = ctx.state;
  SerialPort& port = ctx.platform.serial();
  const std::string name = port.openStableName();
  int number = s.comportnumber;
  if (byName) {
    for (const SerialDevice& device : port.devices()) {
      if (device.stableName == name) number = device.number;
    }
  }
  if (name == s.comportdevice && number == s.comportnumber) return;
  s.comportdevice = name;
  s.comportnumber = s.commport = number;
  ctx.state.heldValueChanged();
}

// Opens the saved device by its stable name where one is saved, else the port number's device.
// A saved device that is not there is not found: the number may name another radio now.
void openChosenDevice(Context& ctx) {
  MainWindowState& s = ctx.state;
  SerialPort& port = ctx.platform.serial();
  const bool byName = !s.comportdevice.empty();
  if (byName) {
    port.openByStableName(s.comportdevice, s.commsettings);
  } else {
    port.open(s.commport, s.commsettings);
  }
  keepDeviceName(ctx, byName);
}

// Opens the port when it is not open; a failure is told and then thrown on for the record.
void openPortDevice(Context& ctx) {
  SerialPort& port = ctx.platform.serial();
  if (port.isOpen()) return;
  ctx.platform.sound().beep();
  ctx.state.commport = ctx.state.comportnumber;
  try {
    openChosenDevice(ctx);
  } catch (const PinplotError& e) {
    tellOpenFailure(ctx, e);
    throw;
  }
  restartKissStream(ctx, KissLink::Serial);
  journalPortOpen(ctx);
}

// A TNC's port that is not there (unplugged, a KISS TNC's pseudo-terminal not yet made) is looked
// for until it is back, with the pauses of a port that went away; text and KISS alike.
void watchForPort(Context& ctx) {
  if (ctx.state.comportnumber > 0) ctx.state.ComPortReopenTimer.setEnabled(true);
}

// The port is open: the buttons, the label and the status line say so.
void showPortOpen(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.closeportcmd.setEnabled(true);
  s.openportcmd.setEnabled(false);
  showPortLabel(ctx);
  s.PGMmessage.setBackColor(kNoticeColour);
  s.PGMmessage.setText(waitingText(s));
}

// The terminal of a TNC in KISS mode sends nothing, and says why in its own field.
void showTerminalState(Context& ctx) {
  MainWindowState& s = ctx.state;
  const bool kiss = comPortSpeaksKiss(s);
  const std::string notice = std::string("Not sent: ") + kTncSpeaksKiss;
  s.Sendkey.setEnabled(!kiss);
  if (kiss) {
    s.sendtext.setText(notice);
  } else if (s.sendtext.text() == notice) {
    s.sendtext.setText("");
  }
}

void sendToPort(Context& ctx, const std::string& text) {
  ctx.platform.serial().write(text);
  if (ctx.platform.serial().isOpen()) noteSent(ctx, "serial", text);
}

// Asks for the port number when none is set; false when the answer ends the program.
bool askPortNumberIfNone(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (s.comportnumber >= 1) return true;
  const std::string answer = ctx.platform.dialogs().input(
      portPrompt(ctx, "Enter the COM Port Number\r\nto used for TNC connection"), kPortPromptTitle, "1");
  if (answer.empty()) {
    ctx.platform.pump().quit();
    return false;
  }
  s.comportnumber = static_cast<int>(readLenient(answer));
  s.commport = s.comportnumber;
  return true;
}

// A port number as typed: digits only, blanks around them allowed.
std::optional<int> wholePortNumber(const std::string& answer) {
  const std::string digits = trimBlanks(answer);
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(digits);
}

// A whole number chooses the device the number names (its stable name is learnt when it opens);
// a path (/dev/pts/3, /tmp/kisstnc) names a device the list may not hold, such as a software
// TNC's pseudo-terminal, and is opened by that path under the port's number.
bool takePortAnswer(MainWindowState& s, const std::string& answer) {
  const std::string typed = trimBlanks(answer);
  if (typed.starts_with('/')) {
    s.comportdevice = typed;
    if (s.comportnumber < 1) s.comportnumber = 1;
    return true;
  }
  const std::optional<int> number = wholePortNumber(answer);
  if (!number) return false;
  s.comportnumber = *number;
  s.comportdevice.clear();
  return true;
}

void setPortButtonsVisible(MainWindowState& s, bool visible) {
  s.openportcmd.setVisible(visible);
  s.closeportcmd.setVisible(visible);
}

// Shows the speed dialog with the port's present speed selected and waits until it is closed.
void chooseSpeed(Context& ctx) {
  MainWindowState& s = ctx.state;
  Field* present = nullptr;
  for (const SpeedOption& o : kSpeedOptions) {
    if (iequals(o.settings, s.commsettings)) present = &(s.*o.option);
  }
  if (present) {
    present->setValue(1);
  } else {
    for (const SpeedOption& o : kSpeedOptions) (s.*o.option).setValue(0);
  }
  s.Form3.setVisible(true);
  ctx.platform.pump().waitUntil([&s] { return !s.Form3.visible(); });
}

}  // namespace

std::string serialDeviceList(const std::vector<SerialDevice>& devices) {
  if (devices.empty()) return "No serial device found.";
  std::string list;
  for (const SerialDevice& device : devices) {
    if (!list.empty()) list += "\r\n";
    list += "COM " + std::to_string(device.number) + " = " + device.path;
    if (!device.description.empty()) list += " (" + device.description + ")";
    if (!device.stableName.empty()) list += ", " + device.stableName;
  }
  return list;
}

// A port that failed to open is not greeted: the status line keeps what the failure said (the
// closed notice when the device is missing or held elsewhere), and the port is looked for.
void openport(Context& ctx) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { ctx.errors.step(kOpenPortMarker, work); };
  bool carryOn = true;
  step([&] { carryOn = askPortNumberIfNone(ctx); });
  if (!carryOn) return;
  const bool opened = ctx.errors.step(kOpenPortMarker, [&] { openPortDevice(ctx); });
  if (!opened) watchForPort(ctx);
  step([&] { showPortLabel(ctx); });
  if (!opened) return;
  step([&] {
    if (!comPortSpeaksKiss(s)) sendToPort(ctx, kPortGreeting);
  });
  step([&] { s.PGMmessage.setText(waitingText(s)); });
}

void openportcmd_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  SerialPort& port = ctx.platform.serial();
  s.PGMmessage.setText("OpeningComPort");
  try {
    if (!port.isOpen()) openChosenDevice(ctx);
  } catch (const PinplotError& e) {
    tellOpenFailure(ctx, e);
    return;
  }
  s.ComPortReopenTimer.setEnabled(false);
  restartKissStream(ctx, KissLink::Serial);
  journalPortOpen(ctx);
  s.incomingdata.setText("");
  showPortOpen(ctx);
  if (s.comportnumber != 0) return;
  closeportcmd_Click(ctx);
  showMessage(ctx,
              "THE COM PORT IS DISABLED (Set for com 0). Use the <Port> menu to designate a valid com port.", "");
}

void closeportcmd_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.PGMmessage.setText("ClosingComPort");
  s.ComPortReopenTimer.setEnabled(false);
  if (ctx.platform.serial().isOpen()) {
    ctx.platform.serial().close();
    journalPort(ctx, portName(s) + " closed");
  }
  ctx.platform.pump().yield();
  s.closeportcmd.setEnabled(false);
  s.openportcmd.setEnabled(true);
  showClosedNotice(s);
  showDeviceList(ctx);
}

// A number that is not a whole number changes nothing (the port stays as it was).
void comportmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ctx.platform.dialogs().input(
      portPrompt(ctx, "Enter the COM Port Number\r\nto used for TNC connection.\r\n(current port shown)\r\n"
                      "[Use 0 for no port]"),
      kPortPromptTitle, std::to_string(s.comportnumber));
  if (answer.empty()) return;
  if (!takePortAnswer(s, answer)) {
    s.PGMmessage.setText("Port number not changed: \"" + answer + "\" is neither a whole number nor a device path");
    return;
  }
  if (ctx.platform.serial().isOpen()) ctx.platform.serial().close();
  ctx.platform.pump().yield();
  if (s.comportnumber > 0) {
    s.commport = s.comportnumber;
    chooseSpeed(ctx);
  }
  if (s.comportnumber > 0) {
    setPortButtonsVisible(s, true);
    openportcmd_Click(ctx);
  } else {
    closeportcmd_Click(ctx);
    setPortButtonsVisible(s, false);
  }
}

void Form3_Command_OK_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  for (const SpeedOption& o : kSpeedOptions) {
    if ((s.*o.option).value() == 0) continue;
    s.commsettings = o.settings;
    break;
  }
  s.Form3.setVisible(false);
}

void Form3_Command_CANCEL_Click(Context& ctx) { ctx.state.Form3.setVisible(false); }

void DisplaySend_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.Sendkey.setVisible(true);
  s.sendtext.setVisible(true);
  s.DisplaySend.setVisible(false);
  s.hidesend.setVisible(true);
  showTerminalState(ctx);
}

void hidesend_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.Sendkey.setVisible(false);
  s.sendtext.setVisible(false);
  s.DisplaySend.setVisible(true);
  s.hidesend.setVisible(false);
}

void sendtext_GotFocus(Context& ctx) { ctx.state.sendtext.setText(""); }

void Sendkey_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (comPortSpeaksKiss(s)) {
    s.PGMmessage.setText(std::string("Not sent: ") + kTncSpeaksKiss);
    return;
  }
  // With no port open the line stays in the box for a send once the port is open again.
  if (!ctx.platform.serial().isOpen()) {
    s.PGMmessage.setText("Not sent: the com port is closed. Open the port and press Send again.");
    return;
  }
  sendToPort(ctx, s.sendtext.text() + "\r\n");
  s.sendtext.setText("");
  s.sendtext.setFocus();
}

// A TNC that goes away (unplugged, its pseudo-terminal closed) is looked for until it is back,
// with the telnet client's pauses, so no message waits for the operator. The complete lines it
// sent before it went are still handed over, the broken one after them is not.
void serialPortFailed(Context& ctx, const DeviceFailure& failure) {
  MainWindowState& s = ctx.state;
  journalPort(ctx, portName(s) + " failed: " + failure.description + " " + std::to_string(failure.number));
  closeportcmd_Click(ctx);
  if (comPortSpeaksKiss(s)) endKissStream(ctx, KissLink::Serial);
  takeUpWaitingData(ctx);
  if (s.comportnumber < 1) return;
  ctx.memos.of<PortReopening>().pause.startAfresh();
  lookForPortAgain(ctx, failure);
}

namespace {

// The port is back: what was left of the line broken off when it went is not joined to the
// first bytes heard now.
void reopenedPort(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.ComPortReopenTimer.setEnabled(false);
  ctx.memos.of<PortReopening>().pause.startAfresh();
  dropPartialSerialLine(ctx);
  restartKissStream(ctx, KissLink::Serial);
  journalPort(ctx, portName(s) + " open again at " + s.commsettings);
  showPortOpen(ctx);
  s.PGMmessage.setText(portName(s) + " is open again. " + waitingText(s));
}

}  // namespace

void ComPortReopenTimer_Timer(Context& ctx) {
  MainWindowState& s = ctx.state;
  SerialPort& port = ctx.platform.serial();
  if (s.comportnumber < 1 || port.isOpen()) {
    s.ComPortReopenTimer.setEnabled(false);
    return;
  }
  // Lines of the port that went away still waiting for the intake come first.
  if (port.bytesWaiting() > 0 || intakeSuspended(ctx)) return;
  try {
    openChosenDevice(ctx);
  } catch (const PinplotError& e) {
    lookForPortAgain(ctx, {e.number(), e.description()});
    return;  // not back yet
  }
  reopenedPort(ctx);
}

// Switching between text and KISS starts the port's reading afresh in the new form.
void comportkiss_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.comportkiss.setChecked(!s.comportkiss.checked());
  dropPartialSerialLine(ctx);
  restartKissStream(ctx, KissLink::Serial);
  showTerminalState(ctx);
}

void installSerialPortHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  onClick(ctx, s.openportcmd, openportcmd_Click);
  onClick(ctx, s.closeportcmd, closeportcmd_Click);
  onClick(ctx, s.comportmenu, comportmenu_Click);
  onClick(ctx, s.Form3_Command_OK, Form3_Command_OK_Click);
  onClick(ctx, s.Form3_Command_CANCEL, Form3_Command_CANCEL_Click);
  onClick(ctx, s.DisplaySend, DisplaySend_Click);
  onClick(ctx, s.hidesend, hidesend_Click);
  onClick(ctx, s.Sendkey, Sendkey_Click);
  onClick(ctx, s.comportkiss, comportkiss_Click);
  s.ComPortReopenTimer.on(Event::Timer, [&ctx] { ComPortReopenTimer_Timer(ctx); });
  s.sendtext.on(Event::GotFocus, [&ctx] { sendtext_GotFocus(ctx); });
}

}  // namespace pinplot
