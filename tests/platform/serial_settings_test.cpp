#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/serial_settings.h"

namespace pinplot {
namespace {

struct SettingsCase {
  const char* text;
  std::optional<SerialSettings> expected;
};

bool same(const SerialSettings& a, const SerialSettings& b) {
  return a.baud == b.baud && a.parity == b.parity && a.dataBits == b.dataBits && a.stopBits == b.stopBits;
}

TEST(SerialSettingsText, ReadsSpeedParityDataAndStopBits) {
  const SettingsCase cases[] = {
      {"9600,n,8,1", SerialSettings{9600, Parity::None, 8, StopBits::One}},
      {"4800,E,7,2", SerialSettings{4800, Parity::Even, 7, StopBits::Two}},
      {"1200, o, 5, 1.5", SerialSettings{1200, Parity::Odd, 5, StopBits::OneAndHalf}},
      {"19200,m,8,1", SerialSettings{19200, Parity::Mark, 8, StopBits::One}},
      {"19200,s,8,1", SerialSettings{19200, Parity::Space, 8, StopBits::One}},
      {"9600,n,8", std::nullopt},      // a part missing
      {"9600,n,8,1,1", std::nullopt},  // a part too many
      {"fast,n,8,1", std::nullopt},
      {"0,n,8,1", std::nullopt},
      {"9600,x,8,1", std::nullopt},
      {"9600,n,9,1", std::nullopt},
      {"9600,n,4,1", std::nullopt},
      {"9600,n,8,3", std::nullopt},
      {"", std::nullopt},
  };
  for (const SettingsCase& c : cases) {
    const std::optional<SerialSettings> read = parseSerialSettings(c.text);
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
    if (read) {
      EXPECT_TRUE(same(*read, *c.expected)) << c.text;
    }
  }
}

// Port numbers stay with their devices however the system lists them: USB adapters (where
// TNCs are today) first, then the rest, each group in the order of their names' numbers.
TEST(SerialDeviceNumbers, UsbDevicesComeFirstInAStableOrder) {
  const std::vector<SerialDeviceFound> listed = {
      {"/dev/ttyS1", "", false},
      {"/dev/ttyUSB10", "CP2102", true},
      {"/dev/ttyS0", "", false},
      {"/dev/ttyACM0", "TNC-Pi", true},
      {"/dev/ttyUSB2", "FT232R USB UART", true},
      {"/dev/ttyUSB2", "FT232R USB UART", true},  // listed twice
  };
  std::vector<std::string> numbered;
  for (const SerialDevice& d : numberSerialDevices(listed)) {
    numbered.push_back(std::to_string(d.number) + " " + d.path + " " + d.description);
  }
  EXPECT_EQ(numbered, (std::vector<std::string>{"1 /dev/ttyACM0 TNC-Pi", "2 /dev/ttyUSB2 FT232R USB UART",
                                                "3 /dev/ttyUSB10 CP2102", "4 /dev/ttyS0 ", "5 /dev/ttyS1 "}));
  // The same devices listed in another order get the same numbers.
  std::vector<SerialDeviceFound> reversed(listed.rbegin(), listed.rend());
  EXPECT_EQ(numberSerialDevices(reversed).at(1).path, "/dev/ttyUSB2");
  EXPECT_TRUE(numberSerialDevices({}).empty());
}

// A device path given as a link of its own ("/dev/tnc", as a udev rule or a test names it).
std::string followLinks(const std::string& path) { return path == "/dev/tnc" ? "/dev/ttyUSB1" : path; }

TEST(SerialDeviceNumbers, EachDeviceTakesTheStableNameThatLeadsToIt) {
  const std::vector<StableLink> links = {
      {"/dev/serial/by-id/usb-FTDI_B-if00-port0", "/dev/ttyUSB1"},
      {"/dev/serial/by-id/usb-FTDI_A-if00-port0", "/dev/ttyUSB1"},  // a second name: the first in order counts
      {"/dev/serial/by-id/usb-Prolific_GPS-if00-port0", "/dev/ttyUSB0"},
      {"/dev/serial/by-id/usb-Unlisted_TNC-if00-port0", "/dev/ttyACM3"},  // missed by the listing
  };
  const std::vector<SerialDeviceFound> found =
      withStableNames({{"/dev/ttyS0", "", false}, {"/dev/tnc", "FT232R", true}, {"/dev/ttyUSB0", "PL2303", true}},
                      links, followLinks);
  std::vector<std::string> named;
  for (const SerialDevice& d : numberSerialDevices(found)) {
    named.push_back(std::to_string(d.number) + " " + d.path + " " + d.stableName);
  }
  EXPECT_EQ(named, (std::vector<std::string>{"1 /dev/tnc /dev/serial/by-id/usb-FTDI_A-if00-port0",
                                             "2 /dev/ttyACM3 /dev/serial/by-id/usb-Unlisted_TNC-if00-port0",
                                             "3 /dev/ttyUSB0 /dev/serial/by-id/usb-Prolific_GPS-if00-port0",
                                             "4 /dev/ttyS0 "}));
}

}  // namespace
}  // namespace pinplot
