// The KISS deframer and frame decoder against a real software TNC: Dire Wolf demodulates audio
// that its gen_packets made of monitor lines and serves the frames over KISS; each frame read
// must give back exactly the line it was made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/direwolf_tnc.h"

namespace pinplot {
namespace {

using testing::DirewolfTnc;
using testing::KissLink;
using testing::receiveMonitorLines;

// Each line carries something a wrong address decode shows at once.
const std::vector<std::string> kLines = {
    // Mic-E: the destination carries the latitude 42 29.41 N, the SSID 0 is not printed.
    "N2PYI>T2RY4Q,WIDE1-1:`h3\\l &/\"7Q}",
    // SSID 15, the first digipeater repeated, the second not.
    "N0CALL-15>APRS,WIDE1-1*,WIDE2-1:!4237.14N/07120.83W#PHG2360",
    // Both digipeaters repeated: the star after the last one only. A third-party packet.
    "MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2",
    // A path that no digipeater has repeated yet: no star.
    "K1ABC-9>APDW16,WIDE1-1,WIDE2-2:=4903.50N/07201.75W-Test",
    // Mic-E with the longitude offset letter P, SSID 15 and a repeated path.
    "KB1XYZ-15>S32UPT,K1ABC-1*,WIDE2-1:'(_fn}Oj/",
    // A third-party packet whose inner packet holds the position.
    "F4FXL-10>APLRG1:}F4FXL-1>APX221,TCPIP,F4FXL-10*:!4853.12N/00220.15E>",
};

class DirewolfKissTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = DirewolfTnc::missingPrograms();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
};

TEST_F(DirewolfKissTest, FramesOverKissTcpGiveBackTheLinesTheAudioWasMadeOf) {
  DirewolfTnc tnc;
  ASSERT_TRUE(tnc.start()) << tnc.log();
  const KissLink link = KissLink::tcp(tnc.kissPort());
  ASSERT_TRUE(link.isOpen());
  ASSERT_TRUE(tnc.transmit(kLines));
  EXPECT_EQ(receiveMonitorLines(link, kLines.size()), kLines) << tnc.log();
}

// The later reconnect tests rely on this: a stopped TNC closes its clients, and started again
// it serves the same port.
TEST_F(DirewolfKissTest, StoppedAndStartedAgainItServesTheSamePort) {
  DirewolfTnc tnc;
  ASSERT_TRUE(tnc.start()) << tnc.log();
  const KissLink first = KissLink::tcp(tnc.kissPort());
  ASSERT_TRUE(first.isOpen());
  tnc.stop();
  EXPECT_TRUE(first.closedByFarEnd());
  EXPECT_FALSE(KissLink::tcp(tnc.kissPort()).isOpen()) << "nothing listens while the TNC is stopped";

  ASSERT_TRUE(tnc.start()) << tnc.log();
  const KissLink second = KissLink::tcp(tnc.kissPort());
  ASSERT_TRUE(second.isOpen());
  ASSERT_TRUE(tnc.transmit({kLines[0]}));
  EXPECT_EQ(receiveMonitorLines(second, 1), std::vector<std::string>{kLines[0]}) << tnc.log();
}

// As a serial KISS TNC: the pseudo-terminal carries the same frames; stopped, the TNC closes it,
// and started again it makes a new one.
TEST_F(DirewolfKissTest, FramesOverItsPseudoTerminalGiveBackTheLines) {
  DirewolfTnc tnc(DirewolfTnc::Options{.pseudoTerminal = true});
  ASSERT_TRUE(tnc.start()) << tnc.log();
  ASSERT_NE(tnc.pseudoTerminal(), "");
  const KissLink link = KissLink::serial(tnc.pseudoTerminal());
  ASSERT_TRUE(link.isOpen()) << tnc.pseudoTerminal();
  ASSERT_TRUE(tnc.transmit(kLines));
  EXPECT_EQ(receiveMonitorLines(link, kLines.size()), kLines) << tnc.log();

  tnc.stop();
  EXPECT_TRUE(link.closedByFarEnd());
  ASSERT_TRUE(tnc.start()) << tnc.log();
  const KissLink again = KissLink::serial(tnc.pseudoTerminal());
  ASSERT_TRUE(again.isOpen()) << tnc.pseudoTerminal();
  ASSERT_TRUE(tnc.transmit({kLines[2]}));
  EXPECT_EQ(receiveMonitorLines(again, 1), std::vector<std::string>{kLines[2]}) << tnc.log();
}

}  // namespace
}  // namespace pinplot
