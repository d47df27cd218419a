// What the serial port, the telnet socket and the KISS socket tell the program as it happens. The program's core
// implements it; the adapters (and the tests' fakes) call it on the event thread. A device has
// at most one listener; without one, its events go nowhere and its data wait in it.
#pragma once

#include <string>

namespace pinplot {

// A device's error: the number the error records and messages carry, and the system's own
// description of it.
struct DeviceFailure {
  int number = 0;
  std::string description;
};

class DeviceListener {
 public:
  virtual ~DeviceListener() = default;

  // The serial port's receive event with its event code (2: data arrived).
  virtual void serialEvent(int eventCode) = 0;
  // The open serial port failed (the device went away, an I/O error); the port is closed, and
  // what it had received waits in it still.
  virtual void serialFailed(const DeviceFailure& failure) = 0;

  // The connection the telnet socket was asked for is made.
  virtual void telnetConnected() = 0;
  virtual void telnetDataArrived() = 0;
  // The server ended the connection.
  virtual void telnetClosedByPeer() = 0;
  // The attempt or the connection failed; the socket is no longer connected.
  virtual void telnetFailed(const DeviceFailure& failure) = 0;

  // The same four for the connection to a KISS TNC over TCP.
  virtual void kissConnected() = 0;
  virtual void kissDataArrived() = 0;
  virtual void kissClosedByPeer() = 0;
  virtual void kissFailed(const DeviceFailure& failure) = 0;
};

}  // namespace pinplot
