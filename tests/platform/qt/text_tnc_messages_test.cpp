// A message through a text TNC: the real serial adapter on a pseudo-terminal whose far end plays a
// TNC-2 (command mode with its "cmd:" prompt and echo, MYCALL, UNPROTO, converse mode, Ctrl-C
// back), which transmits the converse line as a UI frame; the ack it then hears comes back as a
// monitor line among its prompts and echoes, and marks the message acknowledged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/device_events.h"
#include "intake/line_intake.h"
#include "intake/serial_port_control.h"
#include "messaging/messaging.h"
#include "platform/qt/qt_event_pump.h"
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

// The TNC-2 command set as far as a transmission needs it; what it prints goes back to the port.
class Tnc2Player {
 public:
  std::string take(const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += takeOne(c);
    return out;
  }
  std::string mycall = "NOCALL";
  std::string unproto = "CQ";
  std::vector<std::string> transmitted;  // monitor form of each frame sent
  bool conversing = false;

 private:
  std::string takeOne(char c) {
    if (c == '\x03') {
      conversing = false;
      line_.clear();
      return "\r\ncmd:";
    }
    if (c == '\n') return "";
    if (c != '\r') {
      line_ += c;
      return std::string(1, c);  // echo
    }
    const std::string line = std::exchange(line_, {});
    if (conversing) {
      transmitted.push_back(mycall + ">" + path() + ":" + line);
      return "\r\n";
    }
    if (line.rfind("MYCALL ", 0) == 0) mycall = line.substr(7);
    if (line.rfind("UNPROTO ", 0) == 0) unproto = line.substr(8);
    if (line == "CONV") {
      conversing = true;
      return "\r\n";
    }
    return "\r\ncmd:";
  }
  // "APZPNP VIA WIDE1-1,WIDE2-1" -> "APZPNP,WIDE1-1,WIDE2-1"
  std::string path() const {
    const std::size_t via = unproto.find(" VIA ");
    return via == std::string::npos ? unproto : unproto.substr(0, via) + "," + unproto.substr(via + 5);
  }
  std::string line_;
};

class TextTncMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
    world.platform.use(port).use(pump);
    port.setListener(&events);
    installSerialPortHandlers(world.ctx);
    installIntakeHandlers(world.ctx);
    installMessaging(world.ctx);
    world.state.comportnumber = 1;
    world.state.mycall = "N0CALL-7";
    world.state.txtnc = true;
    openport(world.ctx);
    ASSERT_TRUE(port.isOpen());
    std::string greeting;
    ASSERT_TRUE(serveEventsUntil([&] {
      greeting += tnc.received();
      return greeting.find('\r') != std::string::npos;
    }));
    ASSERT_EQ(greeting, "PINPLOT is ONLINE\r");
  }
  // Plays the TNC until `done` holds.
  bool playUntil(const std::function<bool()>& done) {
    return serveEventsUntil([&] {
      const std::string got = tnc.received();
      if (!got.empty()) tnc.send(player.take(got));
      return done();
    });
  }

  PseudoTerminal tnc;
  QtSerialPort port{tnc.devicePath()};
  QtEventPump pump;
  TestWorld world;
  DeviceEvents events{world.ctx};
  Tnc2Player player;
};

TEST_F(TextTncMessages, TheTncIsCommandedToTransmitAndTheAckItHearsIsRead) {
  EXPECT_EQ(sendMessage(world.ctx, "KF7ABC-9", "need water at sector 4"), "");
  ASSERT_TRUE(playUntil([&] { return !player.transmitted.empty() && !player.conversing; }));
  EXPECT_EQ(player.mycall, "N0CALL-7");
  EXPECT_EQ(player.transmitted,
            std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :need water at sector 4{01}"});
  tnc.send("KF7ABC-9>APRS,WIDE1-1::N0CALL-7 :ack01\r\ncmd:");
  ASSERT_TRUE(playUntil([&] { return messageBook(world.ctx).outbox()[0].state == OutState::Acknowledged; }));
  EXPECT_EQ(messageBook(world.ctx).inbox().size(), 0u) << "a prompt or an echo taken for a message";
  EXPECT_EQ(player.transmitted.size(), 1u);
}

}  // namespace
}  // namespace pinplot
