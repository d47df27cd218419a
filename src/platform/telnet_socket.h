// The APRS-IS server connection (a plain TCP stream). An attempt's outcome, the data that
// arrive and the connection's end are told to the listener.
#pragma once

#include <cstddef>
#include <string>

namespace pinplot {

class DeviceListener;

// Error numbers of the connection, as the telnet messages know them (the classic socket
// numbers), and the system's description beside each.
inline constexpr int kTelnetWrongState = 40006;        // the socket cannot do what was asked now
inline constexpr int kTelnetNetworkDown = 10050;
inline constexpr int kTelnetConnectionAborted = 10053;  // any other failure of the connection
inline constexpr int kTelnetConnectionReset = 10054;   // the server ended the connection
inline constexpr int kTelnetTimedOut = 10060;          // no answer, or silence on a live line
inline constexpr int kTelnetConnectionRefused = 10061;
inline constexpr int kTelnetHostNotFound = 11001;

class TelnetSocket {
 public:
  virtual ~TelnetSocket() = default;
  virtual void setListener(DeviceListener* listener) = 0;
  // Starts an attempt, ending any connection or attempt there was; the outcome is told as
  // telnetConnected or telnetFailed.
  virtual void connect(const std::string& host, int port) = 0;
  // Ends the connection or attempt at once; nothing is told to the listener.
  virtual void close() = 0;
  virtual bool isConnected() const = 0;
  // Received characters not yet read, those given back by putBack first.
  virtual std::size_t bytesAvailable() const = 0;
  // Take the next received character. Throws PinplotError 62 when none is waiting.
  virtual char readChar() = 0;
  // Gives back characters that were read, to be read again before anything else; they stay
  // through close and connect.
  virtual void putBack(const std::string& bytes) = 0;
  // Sends on the live connection; without one nothing is sent.
  virtual void send(const std::string& text) = 0;
  // This machine's address, as the setup prompt shows it.
  virtual std::string localAddress() const = 0;
};

}  // namespace pinplot
