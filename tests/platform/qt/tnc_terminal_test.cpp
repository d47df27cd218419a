// What the program sends to the TNC, through the real serial adapter to a pseudo-terminal that
// plays the TNC: the greeting when the port opens, the operator's terminal lines, and a reply
// to a message, whose checksum the test works out on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "intake/reply_message.h"
#include "intake/serial_port_control.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_test_app.h"
#include "support/pseudo_terminal.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::PseudoTerminal;
using testing::qtTestApp;
using testing::serveEventsUntil;
using testing::TestWorld;

// The NMEA checksum as a radio works it out: every character between "$" and "*".
std::string checksumOf(const std::string& sentence) {
  const std::size_t star = sentence.find('*');
  int sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  char text[3];
  std::snprintf(text, sizeof text, "%02X", sum);
  return text;
}

class TncTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
    world.platform.use(port);
    installSerialPortHandlers(world.ctx);
    installReplyMessageHandlers(world.ctx);
    world.clock.set(LocalTime{2011, 1, 3, 14, 5, 9});
    world.state.comportnumber = 1;
    openport(world.ctx);
    ASSERT_TRUE(port.isOpen());
  }
  // What the TNC has received once `end` has come (the port writes as events run).
  std::string tncReceives(char end = '\n') {
    std::string got;
    serveEventsUntil([&] {
      got += tnc.received();
      return !got.empty() && got.back() == end;
    });
    return got;
  }

  PseudoTerminal tnc;
  QtSerialPort port{tnc.devicePath()};
  TestWorld world;
};

TEST_F(TncTerminalTest, TheTncIsGreetedThenGetsTheTerminalLines) {
  world.state.DisplaySend.userClick();
  world.state.sendtext.userEdit("MONITOR ON");
  world.state.Sendkey.userClick();
  EXPECT_EQ(tncReceives(), "PINPLOT is ONLINE\rMONITOR ON\r\n");
}

// A line typed with the port closed reaches nobody: the status line says so and the line stays in
// the box, sent as it is once the port is open again.
TEST_F(TncTerminalTest, ATerminalLineWithThePortClosedIsKeptAndSaidNotSent) {
  ASSERT_EQ(tncReceives('\r'), "PINPLOT is ONLINE\r");
  world.state.closeportcmd.userClick();
  world.state.DisplaySend.userClick();
  world.state.sendtext.userEdit("MONITOR ON");
  world.state.Sendkey.userClick();
  EXPECT_EQ(world.state.PGMmessage.text(), "Not sent: the com port is closed. Open the port and press Send again.");
  EXPECT_EQ(world.state.sendtext.text(), "MONITOR ON");
  world.state.openportcmd.userClick();
  world.state.Sendkey.userClick();
  EXPECT_EQ(tncReceives(), "MONITOR ON\r\n");
  EXPECT_EQ(world.state.sendtext.text(), "");
}

TEST_F(TncTerminalTest, AReplyReachesTheRadioWithItsChecksum) {
  ASSERT_EQ(tncReceives('\r'), "PINPLOT is ONLINE\r");
  world.state.Form5_TextMsgFrom.userEdit("NCS");
  world.state.Form5_TextMsgSend.userEdit("RETURN TO BASE");
  world.state.Form5_CommandMsgSEND.userClick();
  const std::string sentence = tncReceives();
  ASSERT_EQ(sentence.rfind("$GPWMS,NCS,RETURN TO BASE,00097E,01,01,0F,110103,140509,000000*", 0), 0u) << sentence;
  ASSERT_EQ(sentence.size(), sentence.find('*') + 5);
  EXPECT_EQ(sentence.substr(sentence.find('*') + 1), checksumOf(sentence) + "\r\n");
}

// The operator closed the port: the radio gets nothing, the reply window says the reply was not
// sent and keeps it for a send once the port is open again.
TEST_F(TncTerminalTest, AReplyWithThePortClosedIsShownAsNotSent) {
  ASSERT_EQ(tncReceives('\r'), "PINPLOT is ONLINE\r");
  world.state.closeportcmd.userClick();
  ASSERT_FALSE(port.isOpen());
  world.state.Form5_TextMsgFrom.userEdit("NCS");
  world.state.Form5_TextMsgSend.userEdit("RETURN TO BASE");
  world.state.Form5_CommandMsgSEND.userClick();
  const std::string shown = world.state.Form5_LabelReplySentString.caption();
  EXPECT_EQ(shown.rfind("Reply NOT SENT (com port closed)>> $GPWMS,NCS,RETURN TO BASE,00097E,", 0), 0u) << shown;
  EXPECT_EQ(world.state.Form5_TextMsgSend.text(), "RETURN TO BASE");
  EXPECT_EQ(world.state.Form5_TextMsgFrom.text(), "NCS");

  world.state.openportcmd.userClick();
  ASSERT_TRUE(port.isOpen());
  world.state.Form5_CommandMsgSEND.userClick();
  EXPECT_EQ(tncReceives().rfind("$GPWMS,NCS,RETURN TO BASE,00097E,", 0), 0u);
  EXPECT_EQ(world.state.Form5_LabelReplySentString.caption().rfind("Reply SENT>> $GPWMS,NCS,", 0), 0u);
}

}  // namespace
}  // namespace pinplot
