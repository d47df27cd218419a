// A KISS TNC's byte stream to monitor lines, the form a text TNC prints: the deframer
// (kiss_deframer.h) and the frame decoder (ax25_monitor.h) in one, for a serial port or a TCP
// connection in KISS mode. One reader per connection; reset() when it is made again.
#pragma once

#include <string>
#include <string_view>

#include "intake/ax25_monitor.h"
#include "intake/kiss_deframer.h"

namespace pinplot {

// What the stream gives, frame by frame in the order heard.
class KissLineSink {
 public:
  // A UI frame's monitor line (no line end; the information field as sent, so it may hold any
  // byte), valid until the call returns.
  virtual void kissLine(int channel, std::string_view line) = 0;
  // A data frame that is no UI frame with PID F0: to count, not an error.
  virtual void kissFrameSkipped(int channel, Ax25Skip why) = 0;
  // A frame with a command other than data: to count, not an error.
  virtual void kissOtherCommand(int channel, int command) = 0;
  // A spoilt frame (bad escape, too long): one error record each.
  virtual void kissFrameDropped(KissDrop why) = 0;

 protected:
  ~KissLineSink() = default;
};

class KissLineReader {
 public:
  void feed(std::string_view bytes, KissLineSink& sink);
  void reset() { deframer_.reset(); }

 private:
  KissDeframer deframer_;
  std::string line_;  // reused, so a line costs no allocation once it has grown
};

}  // namespace pinplot
