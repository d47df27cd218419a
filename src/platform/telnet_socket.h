// The APRS-IS server connection (a plain TCP stream).
#pragma once

#include <cstddef>
#include <string>

namespace pinplot {

class TelnetSocket {
 public:
  virtual ~TelnetSocket() = default;
  virtual void connect(const std::string& host, int port) = 0;
  virtual void close() = 0;
  virtual bool isConnected() const = 0;
  virtual std::size_t bytesAvailable() const = 0;
  // Take the next received character; only called while bytesAvailable() > 0.
  virtual char readChar() = 0;
  virtual void send(const std::string& text) = 0;
};

}  // namespace pinplot
