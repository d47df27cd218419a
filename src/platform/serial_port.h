// The TNC's serial port. Port numbers name the serial devices the system lists (see
// serial_settings.h); received bytes wait in the port, in order, until read, and each arrival
// is told to the listener as the receive event.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/serial_settings.h"

namespace pinplot {

class DeviceListener;

// The error numbers an open reports, as the port messages know them.
inline constexpr int kComPortNotFound = 8002;   // no such device, or it has failed
inline constexpr int kComPortInUse = 8005;      // held by another program, locked, no permission
inline constexpr int kInvalidPropertyValue = 380;  // line settings that are not understood

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual void setListener(DeviceListener* listener) = 0;
  // Opens port `portNumber` with line settings such as "9600,n,8,1". Throws PinplotError
  // kComPortNotFound, kComPortInUse (with the system's description) or kInvalidPropertyValue.
  virtual void open(int portNumber, const std::string& settings) = 0;
  // Closes the port; characters received and not yet read are dropped.
  // Opens the device a stable name (serial_settings.h) leads to, whatever its number today.
  // Throws as open does; kComPortNotFound when the name leads to no device now (unplugged).
  virtual void openByStableName(const std::string& stableName, const std::string& settings) = 0;
  // The stable name of the open device: the one it was opened by, or the one the system has for
  // the device a number opened; "" when closed or when the system has none for it.
  virtual std::string openStableName() const = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Characters received and not yet read. A port closed by a failure (serialFailed) still holds
  // those it had received, to be read until the next open or close.
  virtual std::size_t bytesWaiting() const = 0;
  // Take the next received character. Throws PinplotError 62 when none is waiting.
  virtual char readChar() = 0;
  // Writes to the open port; a closed port writes nothing.
  virtual void write(const std::string& text) = 0;
  // The devices the port numbers name, in number order.
  virtual std::vector<SerialDevice> devices() const = 0;
};

}  // namespace pinplot
