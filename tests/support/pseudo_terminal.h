// A pseudo-terminal pair playing a TNC on a serial line: the program opens the device side as
// its serial port; the test holds the controlling side, writes what the TNC prints and reads what
// the program sends it.
#pragma once

#include <functional>
#include <string>

namespace pinplot::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // "" when no pair could be made.
  const std::string& devicePath() const { return devicePath_; }
  // Writes every byte (waiting while the line's buffer is full); false when the line is gone.
  bool send(const std::string& bytes) const;
  // Writes at the pace of a serial line of `baud` bits per second (ten bits a character).
  bool sendPaced(const std::string& bytes, int baud) const;
  // What the program has sent so far and not yet been taken.
  std::string received() const;
  // Reads what the program sends until `done` holds for all read so far (up to a limit far
  // beyond any wait the tests expect); returns what was read.
  std::string receiveUntil(const std::function<bool(const std::string&)>& done) const;
  // The TNC is unplugged: the controlling side closes.
  void unplug();

 private:
  int controller_ = -1;
  int device_ = -1;
  std::string devicePath_;
};

}  // namespace pinplot::testing
