// The serial adapter against a real terminal device: the test holds the controlling side of a
// pseudo-terminal pair and plays the TNC.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

class PseudoTerminal {
 public:
  PseudoTerminal() {
    char name[256] = {};
    if (::openpty(&controller_, &device_, name, nullptr, nullptr) != 0) return;
    devicePath_ = name;
    termios raw{};
    ::tcgetattr(device_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(device_, TCSANOW, &raw);
  }
  ~PseudoTerminal() {
    if (controller_ >= 0) ::close(controller_);
    if (device_ >= 0) ::close(device_);
  }
  const std::string& devicePath() const { return devicePath_; }
  void send(const std::string& bytes) const {
    ASSERT_EQ(::write(controller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the port wrote, as far as it has arrived.
  std::string received() const {
    std::string bytes;
    pollfd ready{controller_, POLLIN, 0};
    char chunk[256];
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
      const ssize_t n = ::read(controller_, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int controller_ = -1;
  int device_ = -1;
  std::string devicePath_;
};

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_FALSE(terminal.devicePath().empty()) << "no pseudo-terminal";
  }
  std::string readAll() {
    std::string bytes;
    while (port.bytesWaiting() > 0) bytes += port.readChar();
    return bytes;
  }
  PseudoTerminal terminal;
  QtSerialPort port{terminal.devicePath()};
};

TEST_F(QtSerialPortTest, ReceivedBytesWaitInOrderAndEachArrivalIsAnnounced) {
  int arrivals = 0;
  port.onReceive = [&] { ++arrivals; };
  ASSERT_TRUE(port.open(1, "9600,n,8,1"));
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(port.openedDevice(), terminal.devicePath());
  terminal.send("N0CALL>APRS:!4916.45N/12311.12W>\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() >= 34; }));
  EXPECT_GE(arrivals, 1);
  terminal.send(std::string("\x01\xff\0end\n", 6));
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() >= 40; }));
  EXPECT_EQ(readAll(), "N0CALL>APRS:!4916.45N/12311.12W>\r\n" + std::string("\x01\xff\0end\n", 6));
}

// The receive handler lets events run while it classifies a line. What the TNC sends meanwhile
// is announced by no new event (Qt does not announce while an announcement is being handled),
// so it must be counted and readable when the handler looks again.
TEST_F(QtSerialPortTest, DataArrivingWhileTheHandlerRunsAreCountedAndKeptInOrder) {
  int arrivals = 0;
  bool counted = false;
  port.onReceive = [&] {
    if (arrivals++ > 0) return;
    terminal.send("second\n");
    counted = serveEventsUntil([&] { return port.bytesWaiting() == 14; });
  };
  ASSERT_TRUE(port.open(1, "9600,n,8,1"));
  terminal.send("first\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return arrivals > 0; }));
  EXPECT_TRUE(counted);
  EXPECT_EQ(readAll(), "first\r\nsecond\n");
}

TEST_F(QtSerialPortTest, AReadOfAnEmptyPortFailsWithInputPastEnd) {
  ASSERT_TRUE(port.open(1, "9600,n,8,1"));
  try {
    port.readChar();
    FAIL() << "nothing was received";
  } catch (const PinplotError& e) {
    EXPECT_EQ(e.number(), kInputPastEnd);
  }
}

TEST_F(QtSerialPortTest, WritesReachTheDevice) {
  ASSERT_TRUE(port.open(2, "4800,n,8,1"));
  port.write("$GPWMS,TEST*00\r\n");
  std::string written;
  ASSERT_TRUE(serveEventsUntil([&] {
    written += terminal.received();
    return written.size() >= 16;
  }));
  EXPECT_EQ(written, "$GPWMS,TEST*00\r\n");
}

TEST_F(QtSerialPortTest, ClosingDropsWhatWasNotReadAndStopsWrites) {
  ASSERT_TRUE(port.open(1, "9600,n,8,1"));
  terminal.send("partial");
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() == 7; }));
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.bytesWaiting(), 0u);
  port.write("lost");  // a closed port writes nothing and does not fail
}

TEST_F(QtSerialPortTest, BadSettingsOrAMissingDeviceDoNotOpen) {
  EXPECT_FALSE(port.open(1, "9600,n,8"));
  EXPECT_FALSE(port.isOpen());
  QtSerialPort missing("/dev/pinplot-no-such-device");
  EXPECT_FALSE(missing.open(1, "9600,n,8,1"));
  EXPECT_FALSE(missing.isOpen());
}

}  // namespace
}  // namespace pinplot
