// The connection to a KISS TNC over TCP (Dire Wolf serves one on port 8001): a plain byte stream
// that carries KISS frames both ways: what the TNC heard, and what this station gives it to transmit. An attempt's outcome, the data that arrive and the
// connection's end are told to the listener; the error numbers are those of the telnet socket
// (telnet_socket.h), as both are TCP connections.
#pragma once

#include <string>

namespace pinplot {

class DeviceListener;

class KissSocket {
 public:
  virtual ~KissSocket() = default;
  virtual void setListener(DeviceListener* listener) = 0;
  // Starts an attempt, ending any connection or attempt there was; the outcome is told as
  // kissConnected or kissFailed. Small writes are not held back (TCP_NODELAY).
  virtual void connect(const std::string& host, int port) = 0;
  // Ends the connection or attempt at once; nothing is told to the listener. Bytes received and
  // not yet read are dropped.
  virtual void close() = 0;
  virtual bool isConnected() const = 0;
  virtual bool hasData() const = 0;
  // Takes every received byte not yet read ("" when none waits).
  virtual std::string readAll() = 0;
  // Writes on the live connection in one piece (a receiver may take each TCP segment for a
  // frame); without one nothing is written.
  virtual void write(const std::string& bytes) = 0;
};

}  // namespace pinplot
