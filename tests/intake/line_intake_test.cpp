#include "intake/line_intake.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The debug log holds every line exactly as it was handed to the classifier, plus CR LF.
class IntakeTest : public WorldTest {
 protected:
  void SetUp() override {
    installIntakeHandlers(ctx);
    state.debuglog.setVisible(true);
    world.serial.open(1, "9600,n,8,1");
  }
  void serial(const std::string& bytes) {
    world.serial.feed(bytes);
    MSComm1_OnComm(ctx, kComEvReceive);
    world.pump.runPending();
  }
  void telnet(const std::string& bytes) {
    world.telnet.feed(bytes);
    Winsock1_DataArrival(ctx);
    world.pump.runPending();
  }
  std::string log() const { return world.file("pinplot.log"); }
};

TEST_F(IntakeTest, SerialBurstYieldsOneLineKeepingTheCrAndDroppingTheLf) {
  serial("abc\r\n");
  EXPECT_EQ(log(), "abc\r\r\n");
  EXPECT_EQ(state.dataline, "");
  EXPECT_EQ(state.incomingdata.backColor(), 0x00FFFFu);
}

TEST_F(IntakeTest, PartialSerialLineIsShownButNotClassifiedUntilItsCrArrives) {
  serial("N0CALL>AP");
  EXPECT_EQ(state.incomingdata.text(), "N0CALL>AP");
  EXPECT_EQ(log(), "");
  serial("RS:!x\r");
  EXPECT_EQ(log(), "N0CALL>APRS:!x\r\r\n");
}

TEST_F(IntakeTest, SeveralLinesInOneBurstAreHandedOverInOrder) {
  serial("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(log(), "one\r\r\ntwo\r\r\nthree\r\r\n");
}

TEST_F(IntakeTest, EmptyLineIsLoggedButNotShown) {
  state.incomingdata.setText("before");
  serial("\r\n");
  EXPECT_EQ(log(), "\r\r\n");
  EXPECT_EQ(state.incomingdata.text(), "before");
}

TEST_F(IntakeTest, TelnetLineKeepsItsCrAndIsShownOnTheTelnetColour) {
  telnet("W6YX>APRS:>hello\r\n");
  EXPECT_EQ(log(), "W6YX>APRS:>hello\r\r\n");
  EXPECT_EQ(state.incomingdata.backColor(), 0xFF80FFu);
  EXPECT_EQ(state.TelnetActiveLabel.tag(), "0");
}

TEST_F(IntakeTest, TelnetLineEndingInLfAloneIsShownButNeverClassified) {
  telnet("W6YX>APRS:>no cr\n");
  EXPECT_EQ(state.incomingdata.text(), "W6YX>APRS:>no cr");
  EXPECT_EQ(log(), "");
}

TEST_F(IntakeTest, TelnetLinesSplitAcrossPacketsAndSeveralPerPacket) {
  telnet("A>B:one\r");
  EXPECT_EQ(log(), "");
  telnet("\nA>B:two\r\nA>B:th");
  telnet("ree\r\n");
  EXPECT_EQ(log(), "A>B:one\r\r\nA>B:two\r\r\nA>B:three\r\r\n");
}

TEST_F(IntakeTest, WhileIntakeIsPausedNothingIsReadAndNoTelnetLineIsLost) {
  state.MSComm1.setTag("STOP COMM");
  serial("ser\r\n");
  telnet("tel\r\n");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(world.serial.bytesWaiting(), 5u);
  state.MSComm1.setTag("START COMM");
  world.pump.runPending();
  EXPECT_EQ(log(), "ser\r\r\ntel\r\r\n");
}

TEST_F(IntakeTest, DataArrivingWhileALineIsClassifiedWaitAndKeepTheirOrder) {
  bool fed = false;
  world.pump.onYield = [&] {
    if (fed) return;
    fed = true;
    world.serial.feed("second\r\n");
    MSComm1_OnComm(ctx, kComEvReceive);  // a nested receive event
    world.telnet.feed("third\r\n");
    Winsock1_DataArrival(ctx);
  };
  serial("first\r\n");
  EXPECT_EQ(log(), "first\r\r\nsecond\r\r\nthird\r\r\n");
}

TEST_F(IntakeTest, APartialSerialLineSurvivesATelnetLine) {
  serial("N0CALL>AP");
  telnet("W6YX>APRS:>x\r\n");
  serial("RS:>y\r");
  EXPECT_EQ(log(), "W6YX>APRS:>x\r\r\nN0CALL>APRS:>y\r\r\n");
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
  EXPECT_EQ(state.dataline, "");
  world.pump.runPending();  // the waiting characters are taken by the next pass
  EXPECT_EQ(log(), "abc\r\r\n");
}

TEST_F(IntakeTest, AnyBytesStillLeaveEveryCompleteLineInOrder) {
  const struct {
    std::string bytes;
    std::string logged;
    const char* fault;
  } cases[] = {
      {std::string("a\0b\r\n", 5), std::string("a\0b\r\r\n", 6), "a NUL byte is part of the line"},
      {"\xe9\xff\x80\r\n", "\xe9\xff\x80\r\r\n", "8-bit bytes are kept as they are"},
      {"\r\r\r\n", "\r\r\r\r\n", "lone CRs before the LF stay in the one serial line"},
      {std::string(1 << 20, 'x') + "\r\nnext\r\n", std::string(1 << 20, 'x') + "\r\r\nnext\r\r\n",
       "a 1 MB line is handed over whole and the next line follows"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(world.root / "pinplot.log");
    for (std::size_t at = 0; at < c.bytes.size(); at += 4096) serial(c.bytes.substr(at, 4096));
    EXPECT_EQ(log(), c.logged) << c.fault;
  }
}

TEST_F(IntakeTest, TelnetLineOfAMegabyteWithoutLineEndWaitsAndTheNextLineFollows) {
  const std::string big(1 << 20, 'y');
  for (std::size_t at = 0; at < big.size(); at += 4096) telnet(big.substr(at, 4096));
  EXPECT_EQ(log(), "");
  telnet("\r\nA>B:>next\r\n");
  EXPECT_EQ(log(), big + "\r\r\nA>B:>next\r\r\n");
}

// A port that says it holds a character and then cannot deliver it.
class LyingPort : public testing::FakeSerialPort {
 public:
  std::size_t bytesWaiting() const override { return 1; }
};

TEST(SerialReadError, IsRecordedAndEndsThePass) {
  testing::TestWorld world;
  LyingPort port;
  port.open(1, "");
  world.platform.use(port);
  world.state.dataline = "N0C";
  world.state.inputchar = "C";
  MSComm1_OnComm(world.ctx, kComEvReceive);
  EXPECT_EQ(world.file("pinplot.err"), "----------\r\nCom Err62 on char #: 67\r\n and dataline$: N0C\r\n");
  EXPECT_EQ(world.state.callsign.backColor(), 0xFF0000u);
  EXPECT_EQ(world.state.dataline, "N0C");
}

}  // namespace
}  // namespace pinplot
