// The serial adapter against a real terminal device: the test holds the controlling side of a
// pseudo-terminal pair and plays the TNC.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QSerialPort>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_test_app.h"
#include "support/fakes.h"
#include "support/pseudo_terminal.h"

namespace pinplot {
namespace {

using testing::PseudoTerminal;
using testing::qtTestApp;
using testing::RecordingListener;
using testing::serveEventsUntil;

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_FALSE(terminal.devicePath().empty()) << "no pseudo-terminal";
    port.setListener(&listener);
  }
  std::string readAll() {
    std::string bytes;
    while (port.bytesWaiting() > 0) bytes += port.readChar();
    return bytes;
  }
  PseudoTerminal terminal;
  QtSerialPort port{terminal.devicePath()};
  RecordingListener listener;
};

TEST_F(QtSerialPortTest, ReceivedBytesWaitInOrderAndEachArrivalIsTheReceiveEvent) {
  port.open(1, "9600,n,8,1");
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(port.openedDevice(), terminal.devicePath());
  terminal.send("N0CALL>APRS:!4916.45N/12311.12W>\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() >= 34; }));
  EXPECT_GE(listener.count("serial event 2"), 1);
  terminal.send(std::string("\x01\xff\0end\n", 6));
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() >= 40; }));
  EXPECT_EQ(readAll(), "N0CALL>APRS:!4916.45N/12311.12W>\r\n" + std::string("\x01\xff\0end\n", 6));
}

// The receive handler lets events run while it classifies a line. What the TNC sends meanwhile
// is announced by no new event (Qt does not announce while an announcement is being handled),
// so it must be counted and readable when the handler looks again.
TEST_F(QtSerialPortTest, DataArrivingWhileTheHandlerRunsAreCountedAndKeptInOrder) {
  bool counted = false;
  listener.also = [&](const std::string&) {
    if (listener.events.size() > 1) return;
    terminal.send("second\n");
    counted = serveEventsUntil([&] { return port.bytesWaiting() == 14; });
  };
  port.open(1, "9600,n,8,1");
  terminal.send("first\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return !listener.events.empty(); }));
  EXPECT_TRUE(counted);
  EXPECT_EQ(readAll(), "first\r\nsecond\n");
}

TEST_F(QtSerialPortTest, AReadOfAnEmptyPortFailsWithInputPastEnd) {
  port.open(1, "9600,n,8,1");
  try {
    port.readChar();
    FAIL() << "nothing was received";
  } catch (const PinplotError& e) {
    EXPECT_EQ(e.number(), kInputPastEnd);
  }
}

TEST_F(QtSerialPortTest, WritesReachTheDevice) {
  port.open(2, "4800,n,8,1");
  port.write("$GPWMS,TEST*00\r\n");
  std::string written;
  ASSERT_TRUE(serveEventsUntil([&] {
    written += terminal.received();
    return written.size() >= 16;
  }));
  EXPECT_EQ(written, "$GPWMS,TEST*00\r\n");
}

TEST_F(QtSerialPortTest, ClosingDropsWhatWasNotReadAndStopsWrites) {
  port.open(1, "9600,n,8,1");
  terminal.send("partial");
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() == 7; }));
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.bytesWaiting(), 0u);
  port.write("lost");  // a closed port writes nothing and does not fail
  EXPECT_EQ(terminal.received(), "");
}

// Each failure to open carries the number the port messages know.
TEST_F(QtSerialPortTest, AFailedOpenSaysWhyWithItsNumber) {
  QtSerialPort holder(terminal.devicePath());
  holder.open(1, "9600,n,8,1");
  QtSerialPort missing("/dev/pinplot-no-such-device");
  QtSerialPort numbered;  // numbers the devices the system lists: 999 names none
  const struct {
    const char* what;
    QtSerialPort* port;
    int number;
    const char* settings;
  } cases[] = {
      {"settings not understood", &port, kInvalidPropertyValue, "9600,n,8"},
      {"no such device", &missing, kComPortNotFound, "9600,n,8,1"},
      {"a number that names no device", &numbered, kComPortNotFound, "9600,n,8,1"},
      {"held by another program", &port, kComPortInUse, "9600,n,8,1"},
  };
  for (const auto& c : cases) {
    try {
      c.port->open(999, c.settings);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description();
      EXPECT_FALSE(e.description().empty()) << c.what;
    }
    EXPECT_FALSE(c.port->isOpen()) << c.what;
  }
  EXPECT_TRUE(holder.isOpen());
}

TEST_F(QtSerialPortTest, AGivenDeviceServesEveryPortNumber) {
  const std::vector<SerialDevice> devices = port.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].path, terminal.devicePath());
  port.open(7, "1200,n,8,1");
  EXPECT_EQ(port.openedDevice(), terminal.devicePath());
}

// A folder standing for /dev/serial/by-id: its link leads to the pseudo-terminal as udev's
// link leads to a USB adapter, and a second link leads nowhere (its adapter unplugged).
TEST_F(QtSerialPortTest, AStableNameOpensItsDeviceAndADeviceOpenedByNumberTellsItsName) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("pinplot-by-id-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string link = (folder / "usb-Pinplot_Test_TNC_0042-if00-port0").string();
  fs::create_symlink(terminal.devicePath(), link);
  fs::create_symlink("/dev/pinplot-no-such-device", folder / "usb-Unplugged_Radio-if00-port0");

  QtSerialPort listed("", folder.string());
  listed.openByStableName(link, "9600,n,8,1");
  EXPECT_EQ(listed.openedDevice(), fs::canonical(terminal.devicePath()).string());
  EXPECT_EQ(listed.openStableName(), link);
  terminal.send("via its stable name\r\n");
  EXPECT_TRUE(serveEventsUntil([&] { return listed.bytesWaiting() == 21; }));
  // The system's listing has no pseudo-terminals: the device comes into the list by its link.
  const std::vector<SerialDevice> devices = listed.devices();
  const auto tnc =
      std::find_if(devices.begin(), devices.end(), [&](const SerialDevice& d) { return d.stableName == link; });
  ASSERT_NE(tnc, devices.end());
  EXPECT_EQ(tnc->path, fs::canonical(terminal.devicePath()).string());
  listed.close();
  EXPECT_EQ(listed.openStableName(), "");

  QtSerialPort given(terminal.devicePath(), folder.string());
  given.open(3, "9600,n,8,1");
  EXPECT_EQ(given.openStableName(), link);
  EXPECT_EQ(given.devices().at(0).stableName, link);
  given.close();

  const std::string unplugged = (folder / "usb-Unplugged_Radio-if00-port0").string();
  for (const std::string& gone : {unplugged, (folder / "usb-Never").string()}) {
    try {
      listed.openByStableName(gone, "9600,n,8,1");
      ADD_FAILURE() << gone << ": opened";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), kComPortNotFound) << gone;
    }
    EXPECT_FALSE(listed.isOpen()) << gone;
  }
  fs::remove_all(folder);
}

// A TNC unplugged (the far end of the line gone) closes the port and is reported once; nothing
// hangs, and what it sent before is still read, after the close.
TEST_F(QtSerialPortTest, AnUnpluggedDeviceClosesThePortAndIsReported) {
  port.open(1, "9600,n,8,1");
  terminal.send("last\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return port.bytesWaiting() == 6; }));
  terminal.unplug();
  ASSERT_TRUE(serveEventsUntil([&] { return listener.count("serial event 2") >= 1 && !port.isOpen(); }));
  serveEventsUntil([] { return true; });
  int failures = 0;
  for (const std::string& e : listener.events) failures += e.rfind("serial failed 8002 ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(failures, 1);
  EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), std::string("serial failed 8002 ") + kHungUp),
            listener.events.end())
      << "the reason is the hang-up, not an error number left from before";
  EXPECT_EQ(port.openedDevice(), "");
  std::string kept;
  while (port.bytesWaiting() > 0) kept += port.readChar();
  EXPECT_EQ(kept, "last\r\n");
}

}  // namespace
}  // namespace pinplot
