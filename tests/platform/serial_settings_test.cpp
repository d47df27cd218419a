#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(SerialDevice, PortNumbersCountFromTheFirstDeviceUnlessADeviceIsGiven) {
  EXPECT_EQ(serialDevicePath(1, ""), "/dev/ttyS0");
  EXPECT_EQ(serialDevicePath(4, ""), "/dev/ttyS3");
  EXPECT_EQ(serialDevicePath(0, ""), "");
  EXPECT_EQ(serialDevicePath(3, "/dev/ttyUSB0"), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace pinplot
