#include "app/qt_platform.h"

#include <cstdlib>
#include <string>

namespace pinplot {

namespace {

// Tests name the device every serial port number opens.
std::string serialDeviceFromEnvironment() {
  const char* device = std::getenv("PINPLOT_SERIAL_DEVICE");
  return device ? device : "";
}

// The folder of the serial devices' stable names; tests make their own.
std::string stableNamesFolder() {
  const char* folder = std::getenv("PINPLOT_SERIAL_BY_ID");
  return folder ? folder : "/dev/serial/by-id";
}

}  // namespace

QtPlatform::QtPlatform(Dialogs& dialogs, Sound& sound) : serial_(serialDeviceFromEnvironment(), stableNamesFolder()) {
  platform.use(clock_).use(dialogs).use(sound).use(pump_).use(serial_).use(telnet_).use(secrets_).use(ozi_);
  platform.use(kiss_).use(windows_).use(launcher_).use(signatures_).use(notifier_).use(baseMaps_).use(board_).use(forms_);
  platform.use(tak_).use(xml_);
}

}  // namespace pinplot
