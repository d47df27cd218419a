// The serial port as a start opens it from pinplot.cfg: the real program, headless, with a
// pseudo-terminal playing the TNC and a folder of its own standing for /dev/serial/by-id
// (PINPLOT_SERIAL_BY_ID), whose link leads to the pseudo-terminal as udev's link leads to a USB
// adapter.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;

using pinplot::testing::PseudoTerminal;
using pinplot::testing::RunningProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;
using pinplot::testing::residentKb;
using pinplot::testing::waitFor;

constexpr const char* kOpened = "port: COM port ";
constexpr const char* kNotFound = "COM PORT SPECIFIED DOES NOT EXIST OR HAS FAILED.";

class SerialPortAtStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
    dir = fs::temp_directory_path() / ("pinplot-stable-port-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "by-id");
    fs::create_directories(dir / "work");
    fs::create_symlink(tnc.devicePath(), link());
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string link() const { return (dir / "by-id" / "usb-Pinplot_Test_TNC_0042-if00-port0").string(); }

  // Settings of an earlier run: port `number`, and the device's stable name when one is given.
  void writeSettings(const std::string& number, const std::string& stableName, const std::string& speed = "") {
    std::string text =
        "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n" + number +
        "\r\n\r\nCALL ID-1\r\nCALL ID-2\r\nCALL ID-3\r\nCALL ID-4\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n60\r\n"
        "\r\nNEW_CONFIG_FORMAT_BELOW\r\n\"COMPORT\"," + number + "\r\n";
    if (!speed.empty()) text += "\"COMPORTSPEED\",\"" + speed + "\"\r\n";
    if (!stableName.empty()) text += "\"COMPORTDEVICE\",\"" + stableName + "\"\r\n";
    spit(dir / "work" / "pinplot.cfg", text);
  }
  std::string settings() const { return slurp(dir / "work" / "pinplot.cfg"); }

  std::map<std::string, std::string> environment(bool everyNumberIsTheTnc) const {
    std::map<std::string, std::string> env = {{"PINPLOT_SERIAL_BY_ID", (dir / "by-id").string()}};
    if (everyNumberIsTheTnc) env["PINPLOT_SERIAL_DEVICE"] = tnc.devicePath();
    return env;
  }

  PseudoTerminal tnc;
  fs::path dir;
};

// Saved as port 7, which names no device here: the stable name finds the TNC, and a report it
// prints reaches the data files.
TEST_F(SerialPortAtStart, ThePortOpensTheDeviceOfItsSavedStableName) {
  writeSettings("7", link());
  RunningProgram program(dir, true, environment(false), "");
  ASSERT_TRUE(program.logShows(kOpened)) << program.log();
  EXPECT_EQ(program.log().find(kNotFound), std::string::npos) << program.log();
  EXPECT_EQ(tnc.receiveUntil([](const std::string& got) { return got.find('\r') != std::string::npos; }),
            "PINPLOT is ONLINE\r");
  tnc.send("N0CALL-9>APRS:!4530.00N/12236.00W>on the TNC\r\n");
  EXPECT_TRUE(waitFor([&] { return program.file("pinplot.txf").find("N0CALL-9") != std::string::npos; }))
      << program.log();
  EXPECT_NE(settings().find("\"COMPORTDEVICE\",\"" + link() + "\"\r\n"), std::string::npos) << settings();
}

// An older file has the number only: the device it opens is saved by its stable name as well.
TEST_F(SerialPortAtStart, TheDeviceANumberOpensIsSavedByItsStableName) {
  writeSettings("1", "");
  RunningProgram program(dir, true, environment(true), "");
  ASSERT_TRUE(program.logShows(kOpened)) << program.log();
  EXPECT_TRUE(waitFor([&] { return settings().find("\"COMPORTDEVICE\",\"" + link() + "\"\r\n") != std::string::npos; }))
      << settings();
}

// The saved device is unplugged while the number names another device: the port stays closed
// rather than open a device that is not the one saved.
TEST_F(SerialPortAtStart, AnUnpluggedDeviceIsNotReplacedByTheOneItsNumberNames) {
  writeSettings("1", (dir / "by-id" / "usb-Other_Radio_0001-if00-port0").string());
  RunningProgram program(dir, true, environment(true), "");
  ASSERT_TRUE(program.logShows(kNotFound)) << program.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tnc.received(), "") << "the TNC on the port's number was opened";
  EXPECT_NE(settings().find("usb-Other_Radio_0001"), std::string::npos) << "the saved device is kept";
}

// Line settings that are no speed ("garbage") are not taken: the port opens at the speed it
// had, and what the file is written with next holds that speed.
TEST_F(SerialPortAtStart, LineSettingsThatAreNoSpeedLeaveThePortsSpeed) {
  writeSettings("1", "", "garbage");
  RunningProgram program(dir, true, environment(true), "");
  ASSERT_TRUE(program.logShows(std::string(kOpened) + "1 open at 9600,n,8,1")) << program.log();
  EXPECT_EQ(tnc.receiveUntil([](const std::string& got) { return got.find('\r') != std::string::npos; }),
            "PINPLOT is ONLINE\r");
  // The device's stable name, learnt as the port opened, wrote the file.
  ASSERT_TRUE(waitFor([&] { return settings().find("COMPORTDEVICE") != std::string::npos; })) << settings();
  EXPECT_NE(settings().find("\"COMPORTSPEED\",\"9600,n,8,1\"\r\n"), std::string::npos) << settings();
  EXPECT_EQ(settings().find("garbage"), std::string::npos) << settings();
}

// A TNC that floods the line faster than the intake takes it: the port holds a bounded amount
// and the line holds the rest back, so memory stays where it was, and a report sent after the
// flood still arrives.
TEST_F(SerialPortAtStart, AFloodOnTheLineIsHeldBackNotBuffered) {
  writeSettings("7", link());
  RunningProgram program(dir, true, environment(false), "");
  ASSERT_TRUE(program.logShows(kOpened)) << program.log();
  std::string burst;
  while (burst.size() < 64 * 1024) burst += "KF7XYZ-1>APRS:!45x1.79N/12240.07W>spoilt\r\n";
  const long before = residentKb(program.pid());
  long most = before;
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < end && tnc.send(burst)) {
    }
    flooding = false;
  });
  while (flooding) {
    most = std::max(most, residentKb(program.pid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  flood.join();
  tnc.send("N0CALL-9>APRS:!4530.00N/12236.00W>after the flood\r\n");
  EXPECT_TRUE(waitFor([&] { return program.file("pinplot.txf").find("N0CALL-9") != std::string::npos; }))
      << program.log();
  EXPECT_LT(most - before, 64 * 1024) << "from " << before << " kB to " << most << " kB";
}

}  // namespace
