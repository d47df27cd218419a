/*
 * Follows the serial port through opening, closing, the port menu, sending typed lines, losing the
 * device and finding it again. Tests act through controls, open and close functions, device events
 * and timer ticks, then read the outcome from the fake port, the dialogs, the status line and the
 * written files. The port number, the speed settings and the stable device name are the state
 * these paths share. Handlers have to be installed before a click can do anything, and the two
 * tests built on case tables make a fresh world for each case.
 */
#include "intake/serial_port_control.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "intake/device_events.h"
#include "intake/line_intake.h"
#include "platform/serial_port.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::TestWorld;
using testing::WorldTest;

// Expected both when the system reports no such port and when the saved device is not among those
// listed.
const char* const kNotFoundPrompt =
    "COM PORT SPECIFIED DOES NOT EXIST OR HAS FAILED.\r\nPlease specify a valid com port to continue.";
// Expected after a failed open as well as after a close by the operator.
const char* const kClosedNotice = "<<< NOTICE >>> COM PORT CLOSED!!!";

class SerialPortTest : public WorldTest {
 protected:
  void SetUp() override {
    installIntakeHandlers(ctx);
    installSerialPortHandlers(ctx);
    installSettingsSaver(ctx);
    // With the listener set, what happens at the fake port reaches the program through
    // DeviceEvents, without a test calling the event functions itself.
    world.serial.setListener(&events);
  }
  // The events member belongs to this derived class and is destroyed before the base class, so the
  // port must let go of it first.
  void TearDown() override { world.serial.setListener(nullptr); }
  DeviceEvents events{ctx};
};

TEST_F(SerialPortTest, OpeningTheConfiguredPortGreetsTheTncAndShowsWhichDeviceItIs) {
  state.comportnumber = 1;
  state.commsettings = "4800,n,8,1";
  openport(ctx);
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_EQ(world.serial.openedPort, 1);
  EXPECT_EQ(world.serial.openedSettings, "4800,n,8,1");
  EXPECT_EQ(world.serial.written, "PINPLOT is ONLINE\r");
  EXPECT_EQ(world.sound.beeps, 1);
  EXPECT_EQ(state.INcomport.caption(), "IN com port 1");
  // A description is put in parentheses; the second device has none, so its entry ends after the
  // path.
  EXPECT_EQ(state.INcomport.toolTip(), "COM 1 = /dev/ttyUSB0 (FT232R USB UART)\r\nCOM 2 = /dev/ttyS0");
  EXPECT_EQ(state.PGMmessage.text(), "Waiting to confirm com activity on port 1 at speed 4800,n,8,1");
  EXPECT_TRUE(world.dialogs.shown.empty());
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

TEST_F(SerialPortTest, WithoutAWindowThePortLabelGetsNoDeviceList) {
  world.dialogs.window = false;
  // The preset text tells an untouched tool tip from one that was cleared or rewritten.
  state.INcomport.setToolTip("as it was");
  state.comportnumber = 1;
  openport(ctx);
  closeportcmd_Click(ctx);
  EXPECT_EQ(state.INcomport.caption(), "IN com port 1");
  EXPECT_EQ(state.INcomport.toolTip(), "as it was");
}

struct OpenFailureCase {
  const char* what;
  PinplotError error;
  const char* prompt;
  // Used as the expected enabled state of the open button: true after a port in use, false after a
  // port not found.
  bool portStateClosed;  // the close command ran
};

TEST_F(SerialPortTest, AFailedOpenIsToldRecordedAndLeavesThePortShownClosed) {
  const OpenFailureCase cases[] = {
      {"no such device", PinplotError(kComPortNotFound, "Invalid Port Number"), kNotFoundPrompt, false},
      {"held by another program", PinplotError(kComPortInUse, "Device or resource busy"),
       "Device or resource busy\r\n(Another application may be using it.)\r\nResolve the problem and re-Open the "
       "Port in Pinplot.",
       true},
  };
  for (const OpenFailureCase& c : cases) {
    // A fresh world keeps the dialogs and the error file of one case from counting in the next.
    TestWorld w;
    installSerialPortHandlers(w.ctx);
    w.state.comportnumber = 3;
    w.serial.openError = c.error;
    openport(w.ctx);
    ASSERT_EQ(w.dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(w.dialogs.shown[0].prompt, c.prompt) << c.what;
    EXPECT_EQ(w.dialogs.shown[0].title, "COM PORT ERROR") << c.what;
    EXPECT_EQ(w.dialogs.shown[0].icon, MessageIcon::Critical) << c.what;
    EXPECT_EQ(w.state.openportcmd.enabled(), c.portStateClosed) << c.what;
    // Number and description stand together without a space, so the first case begins "ERROR
    // 8002Invalid Port Number". The time is a fixed text, which works only because the test
    // world's clock does not follow the real one.
    const std::string record = "\r\nERROR  " + std::to_string(c.error.number()) + c.error.description() +
                               " in SUB OPENPORT 12/15/2026 2:30:05 PM\r\n";
    EXPECT_EQ(w.file("pinplot.err"), record) << c.what;
    // The label still names the port; a port that is not open is neither greeted nor waited for.
    EXPECT_EQ(w.state.INcomport.caption(), "IN com port 3") << c.what;
    EXPECT_EQ(w.state.PGMmessage.text(), kClosedNotice) << c.what;
    EXPECT_EQ(w.serial.written, "") << c.what;
  }
}

TEST_F(SerialPortTest, WithNoPortNumberTheOperatorIsAskedAndCancellingEndsTheProgram) {
  world.dialogs.inputAnswers = {"2"};
  openport(ctx);
  ASSERT_EQ(world.dialogs.inputPrompts.size(), 1u);
  // A result of 0 from rfind with start 0 means the prompt begins with this text; the rest of the
  // device list is left open.
  EXPECT_EQ(world.dialogs.inputPrompts[0].rfind("Enter the COM Port Number\r\nto used for TNC connection\r\n\r\nCOM 1 = "
                                                "/dev/ttyUSB0",
                                                0),
            0u);
  EXPECT_EQ(state.comportnumber, 2);
  EXPECT_EQ(world.serial.openedPort, 2);
  // The port is opened outside an act of the operator (by the start-up): the number answered is
  // written at the end of the next act.
  EXPECT_FALSE(world.hasFile("pinplot.cfg"));
  // An unrelated button serves as the next act: the end of its click writes the file, not anything
  // the button does.
  state.DisplaySend.userClick();
  EXPECT_NE(world.file("pinplot.cfg").find("\"COMPORT\",2\r\n"), std::string::npos);

  TestWorld cancelled;
  // An empty answer is what a cancelled prompt gives.
  cancelled.dialogs.inputAnswers = {""};
  openport(cancelled.ctx);
  EXPECT_EQ(cancelled.pump.quits, 1);
  // The program is asked to quit without an attempt to open a port.
  EXPECT_EQ(cancelled.serial.opens, 0);
}

TEST_F(SerialPortTest, OpenButtonOpensTheSamePortAndAPortHeldElsewhereLeavesItClosed) {
  state.comportnumber = 1;
  state.openportcmd.userClick();
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_FALSE(state.openportcmd.enabled());
  EXPECT_TRUE(state.closeportcmd.enabled());
  EXPECT_EQ(state.PGMmessage.backColor(), 0xFFFF00u);
  EXPECT_EQ(state.incomingdata.text(), "");

  state.closeportcmd.userClick();
  EXPECT_FALSE(world.serial.isOpen());
  EXPECT_EQ(state.PGMmessage.text(), kClosedNotice);
  // Set only after the first open succeeded, so the same button is seen working and then failing
  // in one world.
  world.serial.openError = PinplotError(kComPortInUse, "Device or resource busy");
  state.openportcmd.userClick();
  EXPECT_EQ(state.PGMmessage.text(), kClosedNotice);
  EXPECT_TRUE(state.openportcmd.enabled());
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  // Only the beginning is compared here; the full wording is fixed by the table of failed opens.
  EXPECT_EQ(world.dialogs.shown[0].prompt.rfind("Device or resource busy\r\n(Another application", 0), 0u);
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "the open button writes no record";
}

TEST_F(SerialPortTest, PortZeroIsReportedAsDisabled) {
  state.comportnumber = 0;
  state.openportcmd.userClick();
  EXPECT_FALSE(world.serial.isOpen());
  EXPECT_EQ(state.PGMmessage.text(), kClosedNotice);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "THE COM PORT IS DISABLED (Set for com 0). Use the <Port> menu to designate a valid com port.");
  // This notice has no title, unlike the dialogs for a failed open, which are titled "COM PORT
  // ERROR".
  EXPECT_EQ(world.dialogs.shown[0].title, "");
}

// The port menu, with the operator's answers to the prompt and the speed dialog.
struct PortMenuCase {
  const char* what;
  const char* answer;
  // Null means the speed dialog is not expected to appear for this answer.
  void (*inDialog)(MainWindowState&);  // what the operator does in the speed dialog
  int port;                            // comportnumber afterwards
  bool open;
  bool buttonsShown;
  // The letter case matters: settings taken from an option have a capital N, settings left alone
  // keep the small n they started with.
  const char* settings;
};

// Accepts whatever option the dialog selected by itself, which tests the preselection as well as
// the button.
void pressOk(MainWindowState& s) { s.Form3_Command_OK.userClick(); }
void choose1200(MainWindowState& s) {
  s.Form3_Option1_0.userClick();
  s.Form3_Command_OK.userClick();
}
// Picks another speed before cancelling, so the case fails if choosing an option already changed
// the settings.
void choose2400ThenCancel(MainWindowState& s) {
  s.Form3_Option1_1.userClick();
  s.Form3_Command_CANCEL.userClick();
}

TEST_F(SerialPortTest, PortMenuTakesANumberAndASpeed) {
  // Port 1 is open at 4800 before each answer, so "changes nothing" means it is still open that
  // way. The blanks around " 3 " are ignored and give port 3, while "2.5" and "COM3" are refused
  // whole, not read up to the first odd character.
  const PortMenuCase cases[] = {
      {"cancelled prompt changes nothing", "", nullptr, 1, true, true, "4800,n,8,1"},
      {"port 0 closes and hides the buttons", "0", nullptr, 0, false, false, "4800,n,8,1"},
      {"OK keeps the speed, written as the option writes it", "2", pressOk, 2, true, true, "4800,N,8,1"},
      {"another speed", " 3 ", choose1200, 3, true, true, "1200,N,8,1"},
      {"cancelled speed dialog", "2", choose2400ThenCancel, 2, true, true, "4800,n,8,1"},
      {"not a whole number changes nothing", "2.5", nullptr, 1, true, true, "4800,n,8,1"},
      {"letters change nothing", "COM3", nullptr, 1, true, true, "4800,n,8,1"},
  };
  for (const PortMenuCase& c : cases) {
    TestWorld w;
    installSerialPortHandlers(w.ctx);
    installSettingsSaver(w.ctx);
    w.state.comportnumber = 1;
    w.state.commsettings = "4800,n,8,1";
    openport(w.ctx);
    w.dialogs.inputAnswers = {c.answer};
    bool speedOptionShown = false;
    // The menu click does not return until the speed dialog is done, so the operator's part has to
    // be played from inside the pump's yield.
    w.pump.onYield = [&] {
      if (!w.state.Form3.visible() || !c.inDialog) return;
      // Read before the operator acts, since choosing another speed would move the selection. This
      // option stands for 4800, the speed each case starts with.
      speedOptionShown = w.state.Form3_Option1_2.value() == 1;
      c.inDialog(w.state);
    };
    w.state.comportmenu.userClick();
    EXPECT_EQ(w.state.comportnumber, c.port) << c.what;
    EXPECT_EQ(w.serial.isOpen(), c.open) << c.what;
    EXPECT_EQ(w.state.openportcmd.visible(), c.buttonsShown) << c.what;
    EXPECT_EQ(w.state.closeportcmd.visible(), c.buttonsShown) << c.what;
    EXPECT_EQ(w.state.commsettings, c.settings) << c.what;
    EXPECT_FALSE(w.state.Form3.visible()) << c.what;
    // Only these cases get as far as the speed dialog. Cancelling there drops the speed but not
    // the port number: the port is still opened as number 2 with the old settings.
    if (c.inDialog) {
      EXPECT_TRUE(speedOptionShown) << c.what << ": the present speed is selected";
      EXPECT_EQ(w.serial.openedPort, c.port) << c.what;
      EXPECT_EQ(w.serial.openedSettings, c.settings) << c.what;
      EXPECT_NE(w.file("pinplot.cfg").find("\"COMPORTSPEED\",\"" + std::string(c.settings) + "\""),
                std::string::npos)
          << c.what;
    }
    if (!c.buttonsShown) {
      EXPECT_EQ(w.state.PGMmessage.text(), kClosedNotice) << c.what;
    }
  }
}

TEST_F(SerialPortTest, SpeedDialogSelectsNothingForSettingsItDoesNotOffer) {
  // Selected beforehand, so the test shows that the dialog clears an old selection and does not
  // merely start without one.
  state.Form3_Option1_3.setValue(1);
  state.commsettings = "14400,n,8,1";
  world.dialogs.inputAnswers = {"1"};
  bool noneSelected = false;
  world.pump.onYield = [&] {
    if (!state.Form3.visible()) return;
    // Sampled while the dialog is up and before OK is pressed, because that is the moment the
    // operator would see it.
    noneSelected = !state.Form3_Option1_0.value() && !state.Form3_Option1_1.value() &&
                   !state.Form3_Option1_2.value() && !state.Form3_Option1_3.value();
    state.Form3_Command_OK.userClick();
  };
  state.comportmenu.userClick();
  EXPECT_TRUE(noneSelected);
  EXPECT_EQ(state.commsettings, "14400,n,8,1") << "OK with no option keeps the settings";
}

TEST_F(SerialPortTest, TerminalSendsTheTypedLineWithCrLf) {
  state.comportnumber = 1;
  openport(ctx);
  // Drops the greeting sent on opening, so that only typed text is compared below.
  world.serial.written.clear();
  state.DisplaySend.userClick();
  EXPECT_TRUE(state.sendtext.visible());
  EXPECT_TRUE(state.Sendkey.visible());
  EXPECT_FALSE(state.DisplaySend.visible());
  EXPECT_TRUE(state.hidesend.visible());
  state.sendtext.userFocus();
  EXPECT_EQ(state.sendtext.text(), "") << "the hint text goes when the field is entered";
  state.sendtext.userEdit("MYC");
  // Taken as a baseline, since earlier steps may have asked for the focus too; only the one
  // request made by sending counts.
  const int focusBefore = state.sendtext.focusRequests();
  state.Sendkey.userClick();
  // Typed lines end in CR LF, whereas the greeting on opening ends in CR alone.
  EXPECT_EQ(world.serial.written, "MYC\r\n");
  EXPECT_EQ(state.sendtext.text(), "");
  EXPECT_EQ(state.sendtext.focusRequests(), focusBefore + 1);
  state.hidesend.userClick();
  EXPECT_FALSE(state.sendtext.visible());
  EXPECT_FALSE(state.Sendkey.visible());
  EXPECT_TRUE(state.DisplaySend.visible());
  EXPECT_FALSE(state.hidesend.visible());
  world.serial.close();
  state.sendtext.userEdit("lost");
  state.Sendkey.userClick();  // a closed port: nothing is sent, nothing is reported
  EXPECT_EQ(world.serial.written, "MYC\r\n");
  EXPECT_TRUE(world.dialogs.shown.empty());
}

TEST_F(SerialPortTest, ReceivedLinesReachTheIntakeThroughTheDeviceEvents) {
  state.debuglog.setVisible(true);
  state.comportnumber = 1;
  openport(ctx);
  // The delivery raises the receive event through the listener. It breaks off after "tw", so the
  // second line is complete only with the next delivery.
  world.serial.deliver("N0CALL>APRS:>one\r\nN0CALL>APRS:>tw");
  world.pump.runPending();
  world.serial.deliver("o\r\n");
  world.pump.runPending();
  EXPECT_EQ(world.file("pinplot.log"), "[serial] N0CALL>APRS:>one\r\r\n[serial] N0CALL>APRS:>two\r\r\n");
}

// Unplugged: the complete lines the TNC sent before are still handed over (the broken one after
// them is not joined to what comes later), the status line says why and when the next look is,
// with the telnet client's pauses, and the port opens again by itself once the TNC is back.
TEST_F(SerialPortTest, ATncThatGoesAwayHandsOverItsLinesAndIsOpenedAgainWhenBack) {
  state.debuglog.setVisible(true);
  state.comportnumber = 1;
  openport(ctx);
  // These bytes are put into the port without an event, so they are still unread when the device
  // goes away.
  world.serial.feed("N0CALL>APRS:>one\r\nN0CALL>APRS:>two\r\nN0CALL>APRS:>bro");
  // Set before the device vanishes, so that the first look for it fails.
  world.serial.openError = PinplotError(kComPortNotFound, "No such file or directory");
  world.serial.vanish("Input/output error");
  EXPECT_FALSE(world.serial.isOpen());
  EXPECT_TRUE(state.openportcmd.enabled());
  EXPECT_FALSE(state.closeportcmd.enabled());
  EXPECT_EQ(state.PGMmessage.text(), "COM port 1 FAILED: Input/output error 8002. Next attempt in 5 s");
  world.pump.runPending();
  // Two lines only: "bro" had no line end and is discarded with the lost connection.
  EXPECT_EQ(world.file("pinplot.log"), "[serial] N0CALL>APRS:>one\r\r\n[serial] N0CALL>APRS:>two\r\r\n");
  EXPECT_TRUE(world.dialogs.shown.empty()) << "nothing waits for the operator";

  ASSERT_TRUE(state.ComPortReopenTimer.enabled());
  EXPECT_EQ(state.ComPortReopenTimer.interval(), 5000);
  // The tick is raised by hand, so no real time passes; the interval is only checked as a value.
  state.ComPortReopenTimer.tick();
  EXPECT_FALSE(world.serial.isOpen());
  // The reason is now that of the failed open, no longer that of the loss, and the pause has
  // doubled from 5 s to 10 s.
  EXPECT_EQ(state.PGMmessage.text(), "COM port 1 FAILED: No such file or directory 8002. Next attempt in 10 s");
  EXPECT_EQ(state.ComPortReopenTimer.interval(), 10000);
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "a port not yet back is no error";

  world.serial.openError.reset();
  state.ComPortReopenTimer.tick();
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_FALSE(state.ComPortReopenTimer.enabled());
  EXPECT_EQ(state.PGMmessage.text(),
            "COM port 1 is open again. Waiting to confirm com activity on port 1 at speed 9600,n,8,1");
  // "ken" would complete the "bro" sent before the loss; it has to come out as a line of its own.
  world.serial.deliver("ken\r\nN0CALL>APRS:>three\r\n");
  world.pump.runPending();
  EXPECT_EQ(world.file("pinplot.log"),
            "[serial] N0CALL>APRS:>one\r\r\n[serial] N0CALL>APRS:>two\r\r\n[serial] ken\r\r\n"
            "[serial] N0CALL>APRS:>three\r\r\n");

  // Gone again, the pauses start afresh; the operator's close ends the looking.
  world.serial.vanish();
  // The pause stood at 10 s when the port came back, so 5 s here shows that a successful open
  // resets it.
  EXPECT_EQ(state.ComPortReopenTimer.interval(), 5000);
  state.closeportcmd.userClick();
  EXPECT_FALSE(state.ComPortReopenTimer.enabled());
}

// A TNC not there when the port is opened (at start, or its pseudo-terminal not yet made) is
// looked for with the same pauses as one that went away, a text TNC as a KISS TNC, and its lines
// come through once it is there.
TEST_F(SerialPortTest, ATncMissingWhenThePortOpensIsLookedForTextAndKissAlike) {
  for (const bool kiss : {false, true}) {
    SCOPED_TRACE(kiss ? "KISS" : "text");
    // Both rounds run in one world. Closing first gives the second round a closed port again,
    // since the first one ends with it open.
    state.closeportcmd.userClick();
    state.comportkiss.setChecked(kiss);
    state.comportnumber = 1;
    world.serial.openError = PinplotError(kComPortNotFound, "No such file or directory");
    openport(ctx);
    EXPECT_FALSE(world.serial.isOpen());
    ASSERT_TRUE(state.ComPortReopenTimer.enabled());
    state.ComPortReopenTimer.tick();
    // The first failed look announces 5 s here. After a port that vanished, the loss itself
    // announces 5 s and the first failed look already 10 s.
    EXPECT_EQ(state.PGMmessage.text(), "COM port 1 FAILED: No such file or directory 8002. Next attempt in 5 s");
    world.serial.openError.reset();
    state.ComPortReopenTimer.tick();
    EXPECT_TRUE(world.serial.isOpen());
    EXPECT_FALSE(state.ComPortReopenTimer.enabled());
  }
}

// The TNC goes while a line is being handled: the lines that waited are handed over after it, and
// the port is not opened again while any of them waits.
TEST_F(SerialPortTest, APortIsNotOpenedAgainWhileItsLastLinesWait) {
  state.debuglog.setVisible(true);
  state.comportnumber = 1;
  openport(ctx);
  bool vanished = false;
  world.pump.onYield = [&] {
    // Acts once, and only while a line is being handled; the flag is set before the steps below so
    // that a further yield does not repeat them.
    if (!state.lineInProgress || vanished) return;
    vanished = true;
    world.serial.feed("N0CALL>APRS:>two\r\n");
    world.serial.vanish();
    // No open error is set, so an attempt to open would succeed at this point; only the waiting
    // line holds it back.
    state.ComPortReopenTimer.tick();
  };
  world.serial.deliver("N0CALL>APRS:>one\r\n");
  // Without this check the test could pass with the hook never having acted.
  ASSERT_TRUE(vanished);
  EXPECT_FALSE(world.serial.isOpen()) << "opened again with a line still waiting";
  world.pump.runPending();
  EXPECT_EQ(world.file("pinplot.log"), "[serial] N0CALL>APRS:>one\r\r\n[serial] N0CALL>APRS:>two\r\r\n");
  // The last line has been handed over, so the same tick that did nothing before now opens the
  // port.
  state.ComPortReopenTimer.tick();
  EXPECT_TRUE(world.serial.isOpen());
}

// Covers each optional part: the description stands in parentheses, the stable name follows a
// comma, and a part that is empty leaves no punctuation behind.
TEST(SerialDeviceListText, ListsEachNumberWithItsDevice) {
  EXPECT_EQ(serialDeviceList({}), "No serial device found.");
  EXPECT_EQ(serialDeviceList({{1, "/dev/ttyACM0", "TNC-Pi"}, {2, "/dev/ttyS0", ""}}),
            "COM 1 = /dev/ttyACM0 (TNC-Pi)\r\nCOM 2 = /dev/ttyS0");
  EXPECT_EQ(serialDeviceList({{1, "/dev/ttyUSB0", "", "/dev/serial/by-id/usb-FTDI_A-if00-port0"}}),
            "COM 1 = /dev/ttyUSB0, /dev/serial/by-id/usb-FTDI_A-if00-port0");
}

// The tests below move these two names between the numbers 1 and 2, so that matching by name and
// matching by number lead to different ports.
constexpr const char* kRadio = "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0";
constexpr const char* kGps = "/dev/serial/by-id/usb-Prolific_PL2303_GPS-if00-port0";

// USB serial devices are numbered as they are listed; plugging in another shifts the numbers.
// The port keeps to its device by the stable name saved beside the number.
TEST_F(SerialPortTest, ThePortKeepsToItsDeviceWhenTheNumbersShift) {
  world.serial.deviceList = {{1, "/dev/ttyUSB0", "FT232R", kRadio}, {2, "/dev/ttyS0", ""}};
  state.comportnumber = 1;
  openport(ctx);
  // The settings held only the number; the stable name is learnt from the device list when the
  // port opens.
  EXPECT_EQ(state.comportdevice, kRadio);
  EXPECT_NE(world.file("pinplot.cfg").find("\"COMPORTDEVICE\",\"" + std::string(kRadio) + "\"\r\n"),
            std::string::npos)
      << "saved as soon as it is learnt";

  // A GPS plugged in takes number 1; the radio is number 2 now.
  state.closeportcmd.userClick();
  world.serial.deviceList = {{1, "/dev/ttyUSB0", "PL2303", kGps}, {2, "/dev/ttyUSB1", "FT232R", kRadio}};
  state.openportcmd.userClick();
  // The saved number is still 1, which is the GPS now; the name finds the radio at 2, and the
  // number, label and status line follow it.
  EXPECT_EQ(world.serial.openedPort, 2);
  EXPECT_EQ(state.comportnumber, 2);
  EXPECT_EQ(state.INcomport.caption(), "IN com port 2");
  EXPECT_EQ(state.PGMmessage.text(), "Waiting to confirm com activity on port 2 at speed 9600,n,8,1");

  // The radio unplugged: the port does not open the GPS that has a number of the radio's.
  state.closeportcmd.userClick();
  world.serial.deviceList = {{1, "/dev/ttyUSB0", "PL2303", kGps}};
  // Puts the number back to 1 by hand, so that it points at a device that exists but has the wrong
  // name.
  state.comportnumber = state.commport = 1;
  state.openportcmd.userClick();
  EXPECT_FALSE(world.serial.isOpen());
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, kNotFoundPrompt);
  // The name survives the failed open; replacing it with the GPS's name would tie the port to the
  // wrong device.
  EXPECT_EQ(state.comportdevice, kRadio);
}

// The port prompt shows the number with the device it is saved as, and each number's device
// with its stable name; a number chosen there opens by the number and saves its device's name.
TEST_F(SerialPortTest, ThePortPromptShowsNumbersWithStableNamesAndAChoiceSavesTheNewDevice) {
  world.serial.deviceList = {{1, "/dev/ttyUSB0", "PL2303", kGps}, {2, "/dev/ttyUSB1", "FT232R", kRadio}};
  state.comportnumber = 2;
  state.comportdevice = kRadio;
  world.dialogs.inputAnswers = {"1"};
  // Hides the speed dialog without OK or Cancel, which ends the wait and leaves the speed out of
  // this test.
  world.pump.onYield = [&] { state.Form3.setVisible(false); };
  state.comportmenu.userClick();
  ASSERT_EQ(world.dialogs.inputPrompts.size(), 1u);
  // Compared in full to fix the order: the question, the device saved for the current number, the
  // list of devices, then the hint about typing a path.
  EXPECT_EQ(world.dialogs.inputPrompts[0],
            "Enter the COM Port Number\r\nto used for TNC connection.\r\n(current port shown)\r\n[Use 0 for no port]"
            "\r\n\r\nCOM 2 is saved as " + std::string(kRadio) +
                "\r\n\r\nCOM 1 = /dev/ttyUSB0 (PL2303), " + kGps + "\r\nCOM 2 = /dev/ttyUSB1 (FT232R), " + kRadio +
                "\r\n\r\nA device not listed (a pseudo-terminal) may be typed as its path.");
  // The saved name still belonged to number 2, so the number typed has to win over it; matching by
  // name first would open the radio again.
  EXPECT_EQ(world.serial.openedPort, 1);
  EXPECT_EQ(state.comportdevice, kGps);
  EXPECT_NE(world.file("pinplot.cfg").find("\"COMPORTDEVICE\",\"" + std::string(kGps) + "\"\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace pinplot
