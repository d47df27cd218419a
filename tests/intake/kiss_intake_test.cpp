// A KISS TNC over TCP and on the com port, on the fake devices: the frames become lines of source
// Kiss, in order, one at a time; the connection is made again for as long as its address is set;
// the com port of a KISS TNC is sent nothing and opened again when the device is back.
#include "intake/kiss_intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "intake/device_events.h"
#include "intake/kiss_tcp_client.h"
#include "intake/line_intake.h"
#include "intake/reply_message.h"
#include "intake/serial_port_control.h"
#include "platform/telnet_socket.h"
#include "support/ax25_frames.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::ax25Frame;
using testing::ax25FrameFromMonitorLine;
using testing::kissFrame;
using testing::TestWorld;

const std::string kFirst = "KF7ABC-9>APRS,WIDE1-1:!4903.50N/07201.75W>unit one";
const std::string kSecond = "KF7XYZ-15>T2RY4Q,K7RPT-3*,WIDE2-1:`h3\\l &/\"7Q}";
const std::string kThird = "W7GPS>APRS:=4531.20N/12240.80W-base";

std::string frameOf(const std::string& line, int channel = 0) {
  return kissFrame(ax25FrameFromMonitorLine(line), channel);
}

// The debug log's entry for a line handed over from a KISS TNC.
std::string logged(const std::string& line) { return "[kiss] " + line + "\r\r\n"; }

// A world with the intake, the serial port and the KISS client installed and the devices
// reporting to the program's events; the debug log shows what reached the classifier.
struct KissRig {
  KissRig() {
    installIntakeHandlers(ctx);
    installSerialPortHandlers(ctx);
    installKissTcpHandlers(ctx);
    installReplyMessageHandlers(ctx);
    // As the program has it: the saver writes the settings an act of the operator changed.
    installSettingsSaver(ctx);
    world.kiss.setListener(&events);
    world.serial.setListener(&events);
    state.debuglog.setVisible(true);
  }
  ~KissRig() {
    world.kiss.setListener(nullptr);
    world.serial.setListener(nullptr);
  }

  // The operator connects to `answer`, and the TNC accepts.
  void connect(const std::string& answer = "localhost") {
    world.dialogs.inputAnswers = {answer};
    state.kisstcpconnect.userClick();
    world.kiss.accept();
  }
  void tncSends(const std::string& bytes) {
    world.kiss.deliver(bytes);
    world.pump.runPending();
  }
  void radioSends(const std::string& bytes) {
    world.serial.deliver(bytes);
    world.pump.runPending();
  }
  void tick(Field& timer) {
    ASSERT_TRUE(timer.enabled()) << timer.name() << " is not running";
    timer.tick();
    world.pump.runPending();
  }
  std::string log() const { return world.file("pinplot.log"); }
  // The debug log's entries that start with `mark`, in order.
  std::vector<std::string> entriesOf(const std::string& mark) const {
    std::vector<std::string> entries;
    const std::string text = log();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at) + 2;
      if (text.compare(at, mark.size(), mark) == 0) entries.push_back(text.substr(at, end - at));
      at = end;
    }
    return entries;
  }

  TestWorld world;
  MainWindowState& state = world.state;
  Context& ctx = world.ctx;
  DeviceEvents events{ctx};
};

class KissTcpTest : public ::testing::Test, protected KissRig {};

TEST(KissAddress, HostAndPortAsTypedOrTheDefaultPort) {
  const struct {
    const char* typed;
    const char* host;  // nullptr: refused
    int port;
    const char* shown;
  } cases[] = {
      {"localhost", "localhost", 8001, "localhost:8001"},
      {" localhost:8001 ", "localhost", 8001, "localhost:8001"},
      {"192.168.1.20:8011", "192.168.1.20", 8011, "192.168.1.20:8011"},
      {"[::1]:7342", "::1", 7342, "[::1]:7342"},
      {"[::1]", "::1", 8001, "[::1]:8001"},
      {"fe80::1", "fe80::1", 8001, "[fe80::1]:8001"},  // a bare IPv6 address: no port can follow
      {"tnc.local:65535", "tnc.local", 65535, "tnc.local:65535"},
      {"", nullptr, 0, ""},
      {":8001", nullptr, 0, ""},
      {"localhost:", nullptr, 0, ""},
      {"localhost:0", nullptr, 0, ""},
      {"localhost:65536", nullptr, 0, ""},
      {"localhost:80O1", nullptr, 0, ""},
      {"[::1", nullptr, 0, ""},
      {"[::1]8001", nullptr, 0, ""},
      {"two words:8001", nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<KissAddress> address = parseKissAddress(c.typed);
    if (!c.host) {
      EXPECT_FALSE(address) << c.typed;
      continue;
    }
    ASSERT_TRUE(address) << c.typed;
    EXPECT_EQ(address->host, c.host) << c.typed;
    EXPECT_EQ(address->port, c.port) << c.typed;
    EXPECT_EQ(kissAddressText(*address), c.shown) << c.typed;
  }
}

TEST_F(KissTcpTest, TheConnectCommandAsksSavesConnectsAndShowsTheConnection) {
  world.dialogs.inputAnswers = {"localhost"};
  state.kisstcpconnect.userClick();
  ASSERT_EQ(world.dialogs.inputDefaults.size(), 1u);
  EXPECT_EQ(world.dialogs.inputDefaults[0], "localhost:8001");
  EXPECT_EQ(state.kisstcpaddress, "localhost:8001");
  EXPECT_NE(world.file(kConfigFileName).find("\"KISSTCPADDRESS\",\"localhost:8001\"\r\n"), std::string::npos);
  EXPECT_EQ(world.kiss.host, "localhost");
  EXPECT_EQ(world.kiss.port, 8001);
  EXPECT_TRUE(state.KissActiveLabel.visible());
  EXPECT_EQ(state.KissActiveLabel.caption(), "Attempting KISS connection @ localhost:8001");
  EXPECT_TRUE(state.KissConnectTimer.enabled());
  EXPECT_EQ(state.KissConnectTimer.interval(), 30000);

  world.kiss.accept();
  EXPECT_EQ(state.KissActiveLabel.caption(), "KISS ON @ localhost:8001");
  EXPECT_FALSE(state.KissConnectTimer.enabled());

  // The prompt offers the address in use; Cancel, or an answer that is no address, changes nothing.
  for (const char* answer : {"", "localhost:99999"}) {
    world.dialogs.inputAnswers = {answer};
    state.kisstcpconnect.userClick();
    EXPECT_EQ(world.dialogs.inputDefaults.back(), "localhost:8001");
    EXPECT_EQ(state.kisstcpaddress, "localhost:8001") << answer;
    EXPECT_TRUE(world.kiss.isConnected()) << answer;
    EXPECT_EQ(world.kiss.attempts, 1) << answer;
  }
  EXPECT_EQ(state.PGMmessage.text(), "KISS TNC address not changed: \"localhost:99999\" is not a host:port address");
  EXPECT_TRUE(world.dialogs.shown.empty());
}

// A TCP connection cuts the stream anywhere: frames split between reads, several in one read, a
// channel in the type byte, and frames that are no APRS frame between them.
TEST_F(KissTcpTest, FramesInAnyPiecesBecomeLinesInTheOrderHeard) {
  connect();
  const std::string notUi = kissFrame(ax25Frame({{"APRS"}, {"N0CALL"}}, "x", 0x00));
  const std::string otherPid = kissFrame(ax25Frame({{"APRS"}, {"N0CALL"}}, "x", 0x03, 0xCC));
  const std::string stream = frameOf(kFirst, 1) + notUi + frameOf(kSecond) + kissFrame("\x20", 0, 1) +
                             otherPid + frameOf(kThird);
  tncSends(stream.substr(0, 7));
  EXPECT_EQ(log(), "");
  tncSends(stream.substr(7, 40));
  tncSends(stream.substr(47));
  EXPECT_EQ(log(), logged(kFirst) + "[kiss] frame skipped on channel 0: not a UI frame (1 skipped)\r\n" +
                       logged(kSecond) + "[kiss] frame skipped on channel 0: command 1, not data (2 skipped)\r\n" +
                       "[kiss] frame skipped on channel 0: a PID other than F0 (3 skipped)\r\n" + logged(kThird));
  EXPECT_EQ(state.callsign.text(), "W7GPS");
  EXPECT_EQ(state.incomingdata.backColor(), 0x00FFFFu) << "shown as lines of a radio";
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "a skipped frame is no error";
}

// Bytes of every value in the information field, the escaped C0 and DB among them, reach the
// classifier as they were sent; the decoded position is the text TNC's.
TEST_F(KissTcpTest, TheInformationFieldArrivesByteForByte) {
  connect();
  const std::string line = "KF7ABC-9>APRS:!4903.50N/07201.75W>" + std::string("\xC0\xDB\x00\xFF", 4) + " end";
  tncSends(frameOf(line));
  EXPECT_EQ(log(), logged(line));
  EXPECT_EQ(state.latitude.text(), "49.0583");
}

TEST_F(KissTcpTest, ASpoiltFrameLeavesOneErrorRecordAndCostsNoOtherFrame) {
  connect();
  const std::string badEscape("\xC0\x00\x82\xDB\x41\x82\xC0", 7);
  const std::string tooLong = std::string("\xC0\x00", 2) + std::string(3000, 'A') + "\xC0";
  tncSends(frameOf(kFirst) + badEscape + tooLong + frameOf(kSecond));
  EXPECT_EQ(log(), logged(kFirst) + logged(kSecond));
  const std::string errors = world.file("pinplot.err");
  EXPECT_NE(errors.find("\r\nERROR  57KISS frame dropped: a byte other than DC or DD after the escape DB in SUB "
                        "KISSRECEIVE 12/15/2026 2:30:05 PM\r\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("ERROR  57KISS frame dropped: longer than 2048 bytes in SUB KISSRECEIVE "), std::string::npos);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 4) << "one record each";
}

// Intake is one line at a time: frames arriving while a line is handled, or while intake is
// paused, wait and keep their order with the lines of the other sources.
TEST_F(KissTcpTest, FramesArrivingWhileTheIntakeIsBusyWaitInOrder) {
  connect();
  state.comportnumber = 1;
  openport(ctx);
  bool fed = false;
  world.pump.onYield = [&] {
    if (fed || !state.lineInProgress) return;
    fed = true;
    world.kiss.deliver(frameOf(kSecond) + frameOf(kThird));
    world.serial.deliver("N0CALL>APRS:>text tnc\r\n");
  };
  tncSends(frameOf(kFirst));
  EXPECT_EQ(entriesOf("[kiss] "), (std::vector<std::string>{logged(kFirst), logged(kSecond), logged(kThird)}));
  EXPECT_EQ(entriesOf("[serial] "), std::vector<std::string>{"[serial] N0CALL>APRS:>text tnc\r\r\n"});

  world.pump.onYield = nullptr;
  std::filesystem::remove(world.root / "pinplot.log");
  state.pauseIntake();
  tncSends(frameOf(kFirst) + frameOf(kSecond));
  EXPECT_EQ(log(), "");
  state.resumeIntake();
  world.pump.runPending();
  EXPECT_EQ(log(), logged(kFirst) + logged(kSecond));
}

// The TNC goes away and comes back, again and again: each loss is shown and the next attempt
// follows a pause that doubles up to its longest, without a message box and without giving up.
TEST_F(KissTcpTest, ALostConnectionIsMadeAgainForAsLongAsTheAddressIsSet) {
  connect("127.0.0.1:8001");
  world.kiss.closeByPeer();
  EXPECT_EQ(state.KissActiveLabel.caption(), "KISS FAILED @ 127.0.0.1:8001");
  EXPECT_EQ(state.PGMmessage.text(), "KISS FAILED: The remote host closed the connection 10054. Next attempt in 5 s");
  EXPECT_EQ(world.sound.beeps, 1) << "a live connection lost";
  std::vector<int> pauses;
  for (int attempt = 0; attempt < 9; ++attempt) {
    pauses.push_back(state.KissRetryTimer.interval());
    tick(state.KissRetryTimer);
    ASSERT_TRUE(world.kiss.attempting());
    world.kiss.fail(kTelnetConnectionRefused, "Connection refused");
  }
  EXPECT_EQ(pauses, (std::vector<int>{5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));
  EXPECT_EQ(state.PGMmessage.text(), "KISS FAILED: Connection refused 10061. Next attempt in 300 s");
  EXPECT_TRUE(state.KissRetryTimer.enabled());
  EXPECT_TRUE(world.dialogs.shown.empty());
  EXPECT_EQ(world.sound.beeps, 1) << "a refused attempt is no news";

  // An attempt that nobody answers fails at its time limit.
  tick(state.KissRetryTimer);
  tick(state.KissConnectTimer);
  EXPECT_FALSE(world.kiss.attempting());
  EXPECT_EQ(state.PGMmessage.text(), "KISS FAILED: No answer from the KISS TNC 10060. Next attempt in 300 s");

  // A connection that lived a minute starts the pauses afresh; a shorter one does not.
  tick(state.KissRetryTimer);
  world.kiss.accept();
  world.kiss.closeByPeer();
  EXPECT_EQ(state.KissRetryTimer.interval(), 300000);
  tick(state.KissRetryTimer);
  world.kiss.accept();
  EXPECT_EQ(state.KissActiveLabel.caption(), "KISS ON @ 127.0.0.1:8001");
  world.clock.steady += 61;
  world.kiss.fail(kTelnetConnectionAborted, "Network dropped");
  EXPECT_EQ(state.KissRetryTimer.interval(), 5000);
  tick(state.KissRetryTimer);
  world.kiss.accept();
  tncSends(frameOf(kFirst));
  EXPECT_EQ(log(), logged(kFirst));
}

// Complete frames the TNC sent before it closed are still handed over; a frame it broke off is
// dropped, never joined to the first bytes of the next connection.
TEST_F(KissTcpTest, NothingIsLostOrJoinedAcrossAReconnect) {
  connect();
  state.pauseIntake();  // the intake is busy while the connection ends
  const std::string second = frameOf(kSecond);
  tncSends(frameOf(kFirst) + second.substr(0, 20));
  world.kiss.closeByPeer();
  state.resumeIntake();
  world.pump.runPending();
  tick(state.KissRetryTimer);
  world.kiss.accept();
  tncSends(second.substr(20) + frameOf(kThird));
  EXPECT_EQ(log(), logged(kFirst) + logged(kThird));
}

TEST_F(KissTcpTest, StoppingIsFinalAndForgetsTheAddress) {
  connect();
  state.kisstcpstop.userClick();
  EXPECT_FALSE(world.kiss.isConnected());
  EXPECT_EQ(state.KissActiveLabel.caption(), "KISS connection CLOSED");
  EXPECT_EQ(state.kisstcpaddress, "");
  EXPECT_NE(world.file(kConfigFileName).find("\"KISSTCPADDRESS\",\"\"\r\n"), std::string::npos);
  events.kissFailed({kTelnetConnectionAborted, "late"});
  events.kissClosedByPeer();
  EXPECT_EQ(state.KissActiveLabel.caption(), "KISS connection CLOSED");
  EXPECT_FALSE(state.KissRetryTimer.enabled());
  startKissTncAtLaunch(ctx);
  EXPECT_EQ(world.kiss.attempts, 1) << "no address, no attempt at the next start";

  // The label's double-click stops too, also while an automatic attempt waits or one is under way.
  connect();
  world.kiss.closeByPeer();
  ASSERT_TRUE(state.KissRetryTimer.enabled());
  state.KissActiveLabel.userDblClick();
  EXPECT_FALSE(state.KissRetryTimer.enabled());
  world.dialogs.inputAnswers = {"localhost"};
  state.kisstcpconnect.userClick();
  state.KissActiveLabel.userDblClick();
  EXPECT_FALSE(state.KissConnectTimer.enabled());
  EXPECT_FALSE(world.kiss.attempting());
}

// Every start connects while the address is set, but never twice (the telnet connect command
// runs the start again while the KISS connection lives).
TEST_F(KissTcpTest, EveryStartConnectsOnceWhileTheAddressIsSet) {
  state.kisstcpaddress = "tnc.local:8011";
  startKissTncAtLaunch(ctx);
  EXPECT_EQ(world.kiss.host, "tnc.local");
  EXPECT_EQ(world.kiss.port, 8011);
  startKissTncAtLaunch(ctx);
  world.kiss.accept();
  startKissTncAtLaunch(ctx);
  world.kiss.closeByPeer();
  startKissTncAtLaunch(ctx);  // the pause before the next attempt runs
  EXPECT_EQ(world.kiss.attempts, 1);

  // An address the file holds that is no address is said, and no attempt is made.
  KissRig other;
  other.state.kisstcpaddress = "tnc.local:port";
  startKissTncAtLaunch(other.ctx);
  EXPECT_EQ(other.world.kiss.attempts, 0);
  EXPECT_EQ(other.state.KissActiveLabel.caption(), "KISS FAILED @ tnc.local:port");
  EXPECT_EQ(other.state.PGMmessage.text(),
            "KISS FAILED: \"tnc.local:port\" is not a host:port address (a port from 1 to 65535). No attempt is made "
            "until the address is set again in the Ports menu");
}

class SerialKissTest : public ::testing::Test, protected KissRig {
 protected:
  void SetUp() override {
    state.comportnumber = 1;
    state.comportkiss.userClick();
  }
};

TEST_F(SerialKissTest, TheModeIsSavedAndTheTncIsNotGreeted) {
  EXPECT_TRUE(state.comportkiss.checked());
  EXPECT_NE(world.file(kConfigFileName).find("\"COMPORTKISS\",#TRUE#\r\n"), std::string::npos);
  openport(ctx);
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_EQ(world.serial.written, "");
  EXPECT_EQ(state.INcomport.caption(), "IN com port 1");
}

// A serial TNC hands its frames over at the line's pace: every byte boundary falls between two
// reads somewhere, and a burst brings several frames in one read.
TEST_F(SerialKissTest, FramesSplitAtEveryByteOrSeveralInOneReadBecomeLines) {
  openport(ctx);
  const std::string first = frameOf(kFirst);
  for (const char byte : first) radioSends(std::string(1, byte));
  radioSends(frameOf(kSecond) + frameOf(kThird) + frameOf(kFirst));
  EXPECT_EQ(log(), logged(kFirst) + logged(kSecond) + logged(kThird) + logged(kFirst));
  EXPECT_EQ(partialSerialLine(ctx), "");
}

// A burst far longer than one read waits in the port (whose buffer is bounded) and is taken a
// piece a pass, other events running between; every frame still comes out, in order.
TEST_F(SerialKissTest, ALongBurstIsReadAPieceAPassAndLosesNothing) {
  openport(ctx);
  std::string burst;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    burst += frameOf(i % 2 ? kFirst : kSecond);
    expected += logged(i % 2 ? kFirst : kSecond);
  }
  ASSERT_GT(burst.size(), 3u * 4096);
  world.serial.feed(burst);
  MSComm1_OnComm(ctx, kComEvReceive);
  EXPECT_GE(world.serial.bytesWaiting(), burst.size() - 4096) << "one pass took more than a piece";
  world.pump.runPending();
  EXPECT_EQ(world.serial.bytesWaiting(), 0u);
  EXPECT_EQ(log(), expected);
}

TEST_F(SerialKissTest, TheTerminalAndTheReplyWindowSendNothingAndSayWhy) {
  openport(ctx);
  state.DisplaySend.userClick();
  EXPECT_FALSE(state.Sendkey.enabled());
  EXPECT_EQ(state.sendtext.text(), "Not sent: the TNC on the com port speaks KISS (Ports menu)");
  Sendkey_Click(ctx);
  EXPECT_EQ(state.PGMmessage.text(), "Not sent: the TNC on the com port speaks KISS (Ports menu)");
  state.Form5_TextMsgSend.setText("ON OUR WAY");
  state.Form5_CommandMsgSEND.userClick();
  EXPECT_EQ(state.Form5_LabelReplySentString.caption(),
            "Reply NOT SENT: the TNC on the com port speaks KISS (Ports menu)");
  EXPECT_EQ(world.serial.written, "");

  // Back to a text TNC: the terminal sends again.
  state.comportkiss.userClick();
  EXPECT_TRUE(state.Sendkey.enabled());
  EXPECT_EQ(state.sendtext.text(), "");
  state.sendtext.userEdit("MON ON");
  state.Sendkey.userClick();
  EXPECT_EQ(world.serial.written, "MON ON\r\n");
}

// Switching the mode starts the reading afresh: half a text line is not classified as part of
// a frame, nor half a frame as part of a text line.
TEST_F(SerialKissTest, SwitchingTheModeStartsTheReadingAfresh) {
  openport(ctx);
  const std::string frame = frameOf(kFirst);
  radioSends(frame.substr(0, 10));
  state.comportkiss.userClick();
  radioSends("N0CALL>AP");
  state.comportkiss.userClick();
  radioSends(frame.substr(10) + frameOf(kSecond));
  EXPECT_EQ(log(), logged(kSecond));
}

// Unplugged, the KISS TNC's port is looked for until it is back, without a message box; the
// frames after it come through.
TEST_F(SerialKissTest, APortThatGoesAwayIsOpenedAgainWhenItIsBack) {
  openport(ctx);
  radioSends(frameOf(kFirst));
  world.serial.openError = PinplotError(kComPortNotFound, "No such file or directory");
  world.serial.vanish("Input/output error");
  EXPECT_EQ(state.PGMmessage.text(), "COM port 1 FAILED: Input/output error 8002. Next attempt in 5 s");
  EXPECT_TRUE(state.ComPortReopenTimer.enabled());
  for (int look = 0; look < 3; ++look) tick(state.ComPortReopenTimer);
  EXPECT_FALSE(world.serial.isOpen());
  EXPECT_TRUE(state.ComPortReopenTimer.enabled());
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "a port not yet back is no error";

  world.serial.openError.reset();
  tick(state.ComPortReopenTimer);
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_FALSE(state.ComPortReopenTimer.enabled());
  EXPECT_EQ(state.PGMmessage.text(),
            "COM port 1 is open again. Waiting to confirm com activity on port 1 at speed 9600,n,8,1");
  EXPECT_EQ(world.serial.written, "") << "not greeted when it is back either";
  radioSends(frameOf(kSecond));
  EXPECT_EQ(log(), logged(kFirst) + logged(kSecond));
  EXPECT_TRUE(world.dialogs.shown.empty());

  // The operator's close ends the watch.
  world.serial.vanish();
  ASSERT_TRUE(state.ComPortReopenTimer.enabled());
  state.closeportcmd.userClick();
  EXPECT_FALSE(state.ComPortReopenTimer.enabled());
}

// A KISS TNC not plugged in at the start is told once, and opened once it is there.
TEST_F(SerialKissTest, APortMissingAtTheStartIsOpenedWhenItAppears) {
  world.serial.openError = PinplotError(kComPortNotFound, "No such file or directory");
  openport(ctx);
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
  ASSERT_TRUE(state.ComPortReopenTimer.enabled());
  world.serial.openError.reset();
  tick(state.ComPortReopenTimer);
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace pinplot
