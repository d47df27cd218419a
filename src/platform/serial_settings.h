// The serial port's settings as the program writes them, and the devices port numbers name.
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
#include <vector>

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

// A serial device as the system lists it.
struct SerialDeviceFound {
  std::string path;         // "/dev/ttyUSB0"
  std::string description;  // "FT232R USB UART", or ""
  bool usb = false;         // a USB adapter (most TNCs today)
  std::string stableName;   // see StableLink; "" when the system has none for it
};

// A device with the port number that names it.
struct SerialDevice {
  int number = 0;
  std::string path;
  std::string description;
  std::string stableName = {};
};

// A name the system keeps for one device whatever number it has today: a link in
// /dev/serial/by-id, made by udev from the adapter's maker, model and serial number.
//
//   /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  ->  ../../ttyUSB1
//                     |   |    |                |        `- interface and port of the adapter
//                     |   |    |                `- the adapter's serial number
//                     |   |    `- model
//                     |   `- maker
//                     `- bus
struct StableLink {
  std::string name;    // the link's path
  std::string device;  // the device it leads to, links followed ("/dev/ttyUSB1")
};

// Gives each device found the first stable name (in name order) whose link leads to its path,
// and adds the devices only a link names (a USB adapter the system's listing missed). `resolve`
// follows links in a path ("" when it leads nowhere).
std::vector<SerialDeviceFound> withStableNames(std::vector<SerialDeviceFound> found, std::vector<StableLink> links,
                                               std::string (*resolve)(const std::string&));

// Numbers the devices from 1 in a stable order: USB devices first, then the others, each
// group by path with the numbers in names counted as numbers (ttyUSB2 before ttyUSB10). A
// path listed twice is numbered once.
std::vector<SerialDevice> numberSerialDevices(std::vector<SerialDeviceFound> found);

}  // namespace pinplot
