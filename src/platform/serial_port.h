// The TNC's serial port.
#pragma once

#include <cstddef>
#include <string>

namespace pinplot {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual bool open(int portNumber, const std::string& settings) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Characters received and not yet read.
  virtual std::size_t bytesWaiting() const = 0;
  // Take the next received character. Throws PinplotError 62 when none is waiting.
  virtual char readChar() = 0;
  virtual void write(const std::string& text) = 0;
};

}  // namespace pinplot
