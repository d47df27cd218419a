// The streaming KISS deframer: the bytes a KISS TNC sends over a serial line or a TCP connection,
// in reads of any size, to the data frames it heard.
//
//   C0 | type | AX.25 frame, escaped | C0       type: high nibble the channel, low the command
//   c0 00 82 a0 a4 a6 40 40 e0 9c 60 86 82 98 98 e1 03 f0 21 68 69 c0     N0CALL>APRS:!hi
//
// kiss_deframer.cpp shows the layout in full, with real frames labelled field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pinplot {

// Why a frame was dropped; each dropped frame is reported once.
enum class KissDrop : std::uint8_t {
  BadEscape,  // FESC followed by a byte other than TFEND or TFESC
  TooLong,    // more than KissDeframer::kMaxFrame bytes once the escapes are undone
};

// What the deframer hands on, in the order the frames arrived.
class KissSink {
 public:
  // A data frame (command 0): the AX.25 frame after the type byte, valid until the call returns.
  virtual void kissDataFrame(int channel, std::string_view ax25) = 0;
  // A frame with another command (TXDELAY, persistence ... or FF, leave KISS): nothing to read.
  virtual void kissOtherCommand(int channel, int command) = 0;
  virtual void kissFrameDropped(KissDrop why) = 0;

 protected:
  ~KissSink() = default;
};

class KissDeframer {
 public:
  // The longest frame kept, type byte included, counted after the escapes are undone. The
  // longest AX.25 frame is 10 addresses of 7 bytes, control, PID and 256 bytes of information
  // (328 bytes); Dire Wolf keeps up to 2,048, and so does this.
  static constexpr std::size_t kMaxFrame = 2048;

  // Takes the next bytes of the stream; a frame may end in a later call.
  void feed(std::string_view bytes, KissSink& sink);
  // Forgets a frame in progress and waits for the next FEND, as for a new connection.
  void reset();

 private:
  enum class State : std::uint8_t {
    Hunting,     // before the first FEND: noise
    Collecting,  // inside a frame
    Escaped,     // inside a frame, just after FESC
    Discarding,  // the frame was dropped: up to its closing FEND
  };
  void collect(unsigned char byte, KissSink& sink);
  void unescape(unsigned char byte, KissSink& sink);
  void append(unsigned char byte, KissSink& sink);
  void endFrame(KissSink& sink);
  void drop(KissDrop why, KissSink& sink);

  State state_ = State::Hunting;
  std::size_t length_ = 0;
  std::array<char, kMaxFrame> frame_{};
};

}  // namespace pinplot
