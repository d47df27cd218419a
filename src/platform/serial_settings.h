// The serial port's settings as the program writes them, and the device a port number names.
//
//   "9600,n,8,1"   speed 9600, no parity, 8 data bits, 1 stop bit
//    |    | | `- stop bits: 1, 1.5 or 2
//    |    | `- data bits: 5 to 8
//    |    `- parity: n none, e even, o odd, m mark, s space (either case)
//    `- speed in bits per second
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct SerialSettings {
  int baud = 9600;
  Parity parity = Parity::None;
  int dataBits = 8;
  StopBits stopBits = StopBits::One;
};

// Nothing when the text is not four well-formed parts.
std::optional<SerialSettings> parseSerialSettings(std::string_view text);

// Port n is the n-th serial device (COM1 is /dev/ttyS0) unless a device path is given, which
// then serves every port number. "" for a port number below 1.
std::string serialDevicePath(int portNumber, const std::string& devicePath);

}  // namespace pinplot
