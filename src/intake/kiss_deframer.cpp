// KISS framing, as a TNC hands the frames it heard to the computer (the KISS paper by K3MC and
// KA9Q, 1987; Dire Wolf states it again in its kiss_frame.c):
//
//   FEND | type | data ............................................ | FEND
//   C0   | CK   | the AX.25 frame without flags and FCS, escaped     | C0
//          |`- low nibble K: the command, 0 = data frame (1 TXDELAY, 2 persistence, 3 slot time,
//          |   4 TXtail, 5 full duplex, 6 SetHardware; the whole byte FF leaves KISS)
//          `-- high nibble C: the TNC's port, which Dire Wolf calls the radio channel, 0-15
//   In the type byte and the data, C0 is sent as DB DC (FESC TFEND) and DB as DB DD (FESC TFESC).
//
// Bytes before the first FEND are noise; two FENDs in a row make an empty frame, which is no
// frame; the closing FEND of one frame may open the next. A byte after FESC other than TFEND
// and TFESC spoils the frame, as does a frame too long to be AX.25.
//
// Real frames, as Dire Wolf 1.6 sent them over its KISS TCP port:
//   c0                     FEND
//   00                     type: channel 0, data frame
//   82 a0 a4 a6 40 40 e0   destination APRS, SSID 0
//   9c 60 86 82 98 98 e1   source N0CALL, SSID 0, the last address
//   03 f0 21 68 69         UI, PID F0, information "!hi"
//   c0                     FEND                       -> N0CALL>APRS:!hi
//
//   c0 10                  type: channel 1 (the right of a stereo sound card), data frame
//   82 a0 a4 a6 40 40 e0 9c 60 86 82 98 98 ef 03 f0 3e 68 65 61 72 64 ... c0
//                                             -> N0CALL-7>APRS:>heard on the right
//
//   c0 00 82 a0 a4 a6 40 40 e0 9c 60 86 82 98 98 ef 03 f0
//   3e 62 79 74 65 73 20   ">bytes "
//   db dc                  FESC TFEND: C0
//   20 61 6e 64 20         " and "
//   db dd                  FESC TFESC: DB
//   20 6b 65 70 74 c0      " kept", FEND  -> N0CALL-7>APRS:>bytes \xC0 and \xDB kept
#include "intake/kiss_deframer.h"

namespace pinplot {

namespace {

constexpr unsigned char kFend = 0xC0;
constexpr unsigned char kFesc = 0xDB;
constexpr unsigned char kTfend = 0xDC;
constexpr unsigned char kTfesc = 0xDD;
constexpr int kDataFrame = 0;

}  // namespace

void KissDeframer::feed(std::string_view bytes, KissSink& sink) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Hunting:
      case State::Discarding:
        if (byte == kFend) {
          state_ = State::Collecting;
          length_ = 0;
        }
        break;
      case State::Collecting:
        collect(byte, sink);
        break;
      case State::Escaped:
        unescape(byte, sink);
        break;
    }
  }
}

void KissDeframer::reset() {
  state_ = State::Hunting;
  length_ = 0;
}

void KissDeframer::collect(unsigned char byte, KissSink& sink) {
  if (byte == kFend) {
    endFrame(sink);
  } else if (byte == kFesc) {
    state_ = State::Escaped;
  } else {
    append(byte, sink);
  }
}

void KissDeframer::unescape(unsigned char byte, KissSink& sink) {
  if (byte == kTfend || byte == kTfesc) {
    state_ = State::Collecting;
    append(byte == kTfend ? kFend : kFesc, sink);
  } else {
    drop(KissDrop::BadEscape, sink);
    // A FEND still closes the spoilt frame, so the frame after it is read.
    if (byte == kFend) {
      state_ = State::Collecting;
      length_ = 0;
    }
  }
}

void KissDeframer::append(unsigned char byte, KissSink& sink) {
  if (length_ == kMaxFrame) {
    drop(KissDrop::TooLong, sink);
    return;
  }
  frame_[length_++] = static_cast<char>(byte);
}

void KissDeframer::endFrame(KissSink& sink) {
  if (length_ == 0) return;
  const auto type = static_cast<unsigned char>(frame_[0]);
  const int channel = type >> 4;
  const int command = type & 0x0F;
  if (command == kDataFrame) {
    sink.kissDataFrame(channel, std::string_view(frame_.data() + 1, length_ - 1));
  } else {
    sink.kissOtherCommand(channel, command);
  }
  length_ = 0;
}

void KissDeframer::drop(KissDrop why, KissSink& sink) {
  state_ = State::Discarding;
  length_ = 0;
  sink.kissFrameDropped(why);
}

}  // namespace pinplot
