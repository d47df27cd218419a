/*
 * Feeds bytes into fake serial and telnet sources and checks how they are cut into lines, logged,
 * shown and classified. The helpers put bytes into a source, raise its receive event and run the
 * pending work, so a test can check the outcome straight after the call. Comparing the debug log
 * as a whole fixes the order, content and number of lines at once. The last test builds its own
 * world, because it swaps the serial port for one that fails while being read.
 */
#include "intake/line_intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The debug log holds every line exactly as it was handed to the classifier, after its source's mark
// ("[serial] ", "[telnet] ") and before CR LF.
class IntakeTest : public WorldTest {
 protected:
  void SetUp() override {
    installIntakeHandlers(ctx);
    // The visibility of this control switches the log on; DebugLogOffWritesNothing hides it again
    // and finds no file.
    state.debuglog.setVisible(true);
    world.serial.open(1, "9600,n,8,1");
  }
  void serial(const std::string& bytes) {
    world.serial.feed(bytes);
    // Raises the event and then runs the pump, so work the event leaves queued is finished before
    // the helper returns.
    MSComm1_OnComm(ctx, kComEvReceive);
    world.pump.runPending();
  }
  void telnet(const std::string& bytes) {
    world.telnet.feed(bytes);
    Winsock1_DataArrival(ctx);
    world.pump.runPending();
  }
  // A log not yet written has to read as an empty string, since several tests compare it with ""
  // before a line is complete.
  std::string log() const { return world.file("pinplot.log"); }
};

TEST_F(IntakeTest, SerialBurstYieldsOneLineKeepingTheCrAndDroppingTheLf) {
  serial("abc\r\n");
  // The line keeps its CR and loses its LF; the log then adds its own CR LF, which gives two CRs
  // before the LF.
  EXPECT_EQ(log(), "[serial] abc\r\r\n");
  EXPECT_EQ(partialSerialLine(ctx), "");
  // The background colour depends on the source: this value for serial, 0xFF80FF for telnet.
  EXPECT_EQ(state.incomingdata.backColor(), 0x00FFFFu);
}

TEST_F(IntakeTest, PartialSerialLineIsShownButNotClassifiedUntilItsCrArrives) {
  serial("N0CALL>AP");
  EXPECT_EQ(state.incomingdata.text(), "N0CALL>AP");
  EXPECT_EQ(log(), "");
  serial("RS:!x\r");
  EXPECT_EQ(log(), "[serial] N0CALL>APRS:!x\r\r\n");
}

TEST_F(IntakeTest, SeveralLinesInOneBurstAreHandedOverInOrder) {
  serial("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(log(), "[serial] one\r\r\n[serial] two\r\r\n[serial] three\r\r\n");
}

TEST_F(IntakeTest, EmptyLineIsLoggedButNotShown) {
  // The preset text tells a field left alone from one that was cleared.
  state.incomingdata.setText("before");
  serial("\r\n");
  EXPECT_EQ(log(), "[serial] \r\r\n");
  EXPECT_EQ(state.incomingdata.text(), "before");
}

TEST_F(IntakeTest, TelnetLineKeepsItsCrAndIsShownOnTheTelnetColour) {
  telnet("W6YX>APRS:>hello\r\n");
  EXPECT_EQ(log(), "[telnet] W6YX>APRS:>hello\r\r\n");
  EXPECT_EQ(state.incomingdata.backColor(), 0xFF80FFu);
}

TEST_F(IntakeTest, TelnetLineEndedByLfAloneIsClassifiedWithTheCrTheClassifierCountsOn) {
  telnet("W6YX>APRS:>no cr\nW6YX>APRS:>next\r\n");
  // The first line came without a CR, so the one logged with it was added before the hand-over.
  EXPECT_EQ(log(), "[telnet] W6YX>APRS:>no cr\r\r\n[telnet] W6YX>APRS:>next\r\r\n");
  EXPECT_EQ(state.callsign.text(), "W6YX");
}

TEST_F(IntakeTest, SerialLineEndsOfEveryKindGiveOneLineEach) {
  const struct {
    // Each entry is a separate read with its own event and pump run, which lets a case split a CR
    // LF pair between two reads.
    std::vector<std::string> reads;
    std::string logged;
    const char* fault;
  } cases[] = {
      {{"A>B:one\rA>B:two\r"}, "[serial] A>B:one\r\r\n[serial] A>B:two\r\r\n", "CR alone ends each line of one burst"},
      {{"A>B:one\r\nA>B:two\r\n"}, "[serial] A>B:one\r\r\n[serial] A>B:two\r\r\n", "CR LF is one line end, no empty line"},
      {{"A>B:one\nA>B:two\n"}, "[serial] A>B:one\r\r\n[serial] A>B:two\r\r\n", "LF alone ends a line"},
      {{"A>B:one\r", "\nA>B:two\r", "\n"}, "[serial] A>B:one\r\r\n[serial] A>B:two\r\r\n",
       "the LF of a CR LF pair arriving in the next read"},
      {{"A>B:one\r\r\nA>B:two\r"}, "[serial] A>B:one\r\r\n[serial] \r\r\n[serial] A>B:two\r\r\n", "an empty line between is a line"},
  };
  for (const auto& c : cases) {
    // The cases share one world, so the log of the case before must go first.
    std::filesystem::remove(world.root / "pinplot.log");
    for (const auto& read : c.reads) serial(read);
    EXPECT_EQ(log(), c.logged) << c.fault;
    EXPECT_EQ(partialSerialLine(ctx), "") << c.fault;
  }
}

TEST_F(IntakeTest, TncHeaderOnALineOfItsOwnEndedByCrIsJoinedToItsPayload) {
  serial("N0CALL>APRS,WIDE:\r!4916.45N/12311.12W>\r");
  EXPECT_EQ(state.callsign.text(), "N0CALL");
  // Header and payload arrive as two lines, yet give one position: 49 degrees 16.45 minutes is 49
  // + 16.45 / 60 = 49.2742.
  EXPECT_EQ(state.latitude.text(), "49.2742");
}

TEST_F(IntakeTest, TelnetLinesSplitAcrossPacketsAndSeveralPerPacket) {
  telnet("A>B:one\r");
  // A CR at the end of a telnet packet does not complete the line, while on serial it does; the LF
  // in the next packet ends it.
  EXPECT_EQ(log(), "");
  telnet("\nA>B:two\r\nA>B:th");
  telnet("ree\r\n");
  EXPECT_EQ(log(), "[telnet] A>B:one\r\r\n[telnet] A>B:two\r\r\n[telnet] A>B:three\r\r\n");
}

TEST_F(IntakeTest, WhileIntakeIsPausedNothingIsReadAndNoTelnetLineIsLost) {
  state.pauseIntake();
  serial("ser\r\n");
  telnet("tel\r\n");
  EXPECT_EQ(log(), "");
  // All five bytes of "ser" CR LF are still in the port: a paused intake leaves them there instead
  // of buffering them.
  EXPECT_EQ(world.serial.bytesWaiting(), 5u);
  state.resumeIntake();
  // No new receive event is raised after resuming; the pump alone has to pick up what waited.
  world.pump.runPending();
  EXPECT_EQ(log(), "[serial] ser\r\r\n[telnet] tel\r\r\n");
}

TEST_F(IntakeTest, DataArrivingWhileALineIsClassifiedWaitAndKeepTheirOrder) {
  bool fed = false;
  world.pump.onYield = [&] {
    if (fed) return;
    // Set before the nested events, so that a yield raised from within them does not feed the data
    // a second time.
    fed = true;
    world.serial.feed("second\r\n");
    MSComm1_OnComm(ctx, kComEvReceive);  // a nested receive event
    world.telnet.feed("third\r\n");
    Winsock1_DataArrival(ctx);
  };
  serial("first\r\n");
  EXPECT_EQ(log(), "[serial] first\r\r\n[serial] second\r\r\n[telnet] third\r\r\n");
}

// Each source needs its own partial line; with a shared one the telnet text would end up inside
// the serial line.
TEST_F(IntakeTest, APartialSerialLineSurvivesATelnetLine) {
  serial("N0CALL>AP");
  telnet("W6YX>APRS:>x\r\n");
  serial("RS:>y\r");
  EXPECT_EQ(log(), "[telnet] W6YX>APRS:>x\r\r\n[serial] N0CALL>APRS:>y\r\r\n");
}

TEST_F(IntakeTest, DoubleClickClassifiesTheShownLineWithoutLoggingIt) {
  state.incomingdata.setText("KB7XYZ>APRS:>status\r");
  state.incomingdata.userDblClick();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(state.callsign.text(), "KB7XYZ");
}

TEST_F(IntakeTest, DebugLogOffWritesNothing) {
  state.debuglog.setVisible(false);
  serial("abc\r\n");
  EXPECT_FALSE(world.hasFile("pinplot.log"));
}

TEST_F(IntakeTest, NonDataEventReadsNothing) {
  world.serial.feed("abc\r\n");
  MSComm1_OnComm(ctx, 1);
  EXPECT_EQ(state.PGMmessage.text(), "COMM EVENT SEEN");
  // Nothing was taken from the port; a read would have logged the line or left part of it here.
  EXPECT_EQ(partialSerialLine(ctx), "");
  world.pump.runPending();  // the waiting characters are taken by the next pass
  EXPECT_EQ(log(), "[serial] abc\r\r\n");
}

TEST_F(IntakeTest, AnyBytesStillLeaveEveryCompleteLineInOrder) {
  // The NUL case gives explicit lengths because a plain literal would stop at the NUL: 9
  // characters of mark, 3 of line and 3 of line end make 15.
  const struct {
    std::string bytes;
    std::string logged;
    const char* fault;
  } cases[] = {
      {std::string("a\0b\r\n", 5), std::string("[serial] a\0b\r\r\n", 15), "a NUL byte is part of the line"},
      {"\xe9\xff\x80\r\n", "[serial] \xe9\xff\x80\r\r\n", "8-bit bytes are kept as they are"},
      {"\r\r\r\n", "[serial] \r\r\n[serial] \r\r\n[serial] \r\r\n", "each lone CR is an empty line of its own"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(world.root / "pinplot.log");
    for (std::size_t at = 0; at < c.bytes.size(); at += 4096) serial(c.bytes.substr(at, 4096));
    EXPECT_EQ(log(), c.logged) << c.fault;
  }
}

// A line past the bound keeps its first kMaxLineLength characters and leaves one record; the
// line after it is whole.
TEST_F(IntakeTest, OverlongLinesAreCutWithOneRecordEachAndTheNextLineFollows) {
  const std::string big(1 << 20, 'y');
  const std::string kept(kMaxLineLength, 'y');
  const struct {
    bool viaTelnet;
    const char* marker;
    std::string mark;  // the source's mark in the debug log
  } sources[] = {{false, " in SUB MSCOMM1ONCOMM ", "[serial] "}, {true, " in SUB WINSOCK1DATAARRIVAL ", "[telnet] "}};
  for (const auto& source : sources) {
    std::filesystem::remove(world.root / "pinplot.log");
    std::filesystem::remove(world.root / "pinplot.err");
    // The second round shows that the cut and its record start afresh after a line end.
    for (int line = 0; line < 2; ++line) {
      for (std::size_t at = 0; at < big.size(); at += 4096) {
        source.viaTelnet ? telnet(big.substr(at, 4096)) : serial(big.substr(at, 4096));
      }
      // Checked before the line end arrives: the excess is dropped as it comes in, not held until
      // the line is complete.
      EXPECT_LE(partialSerialLine(ctx).size() + partialTelnetLine(ctx).size(), kMaxLineLength) << source.marker;
      source.viaTelnet ? telnet("\r\nA>B:>next\r\n") : serial("\r\nA>B:>next\r\n");
    }
    const std::string m = source.mark;
    EXPECT_EQ(log(), m + kept + "\r\r\n" + m + "A>B:>next\r\r\n" + m + kept + "\r\r\n" + m + "A>B:>next\r\r\n")
        << source.marker;
    const std::string record = std::string("\r\nERROR  14Out of string space") + source.marker;
    const std::string errors = world.file("pinplot.err");
    EXPECT_EQ(errors.find(record), 0u) << source.marker;
    EXPECT_NE(errors.find(record, 1), std::string::npos) << "a record for the second cut line";
    // A record begins with CR LF and ends with a line end, so two records hold four LFs.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 4) << "exactly one record per cut line";
  }
}

// A port that says it holds a character and then cannot deliver it.
class LyingPort : public testing::FakeSerialPort {
 public:
  std::size_t bytesWaiting() const override { return 1; }
};

TEST(SerialReadError, IsRecordedAndEndsThePass) {
  testing::TestWorld world;
  world.serial.open(1, "9600,n,8,1");
  world.serial.feed("N0C");
  MSComm1_OnComm(world.ctx, kComEvReceive);
  LyingPort port;
  port.open(1, "");
  // The swap happens with "N0C" already held as a partial line, so the failed read has something
  // to report and to preserve.
  world.platform.use(port);
  MSComm1_OnComm(world.ctx, kComEvReceive);
  EXPECT_EQ(world.file("pinplot.err"), "----------\r\nCom Err62 on char #: 67\r\n and dataline$: N0C\r\n");
  EXPECT_EQ(world.state.callsign.backColor(), 0xFF0000u);
  EXPECT_EQ(partialSerialLine(world.ctx), "N0C");
}

}  // namespace
}  // namespace pinplot
