/*
 * Runs byte streams through KissDeframer and compares the calls it makes with expected texts.
 * Recorder turns each call on the sink into one string, so order, channel, content and number of
 * calls are checked by comparing two lists. The stream table covers framing, escapes and the
 * length limit with one feed per row; the tests after it cut a stream at its byte boundaries,
 * reset in mid-frame, and replay bytes of Dire Wolf.
 */
#include "intake/kiss_deframer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ax25_frames.h"

namespace pinplot {
namespace {

using testing::kissFrame;
using namespace std::string_literals;

// What the deframer handed on, one text per call: "data 0 <bytes>", "command 1/3", "drop escape".
class Recorder final : public KissSink {
 public:
  std::vector<std::string> events;
  void kissDataFrame(int channel, std::string_view ax25) override {
    // Copies the bytes out of the view, so the record does not depend on the deframer's buffer
    // after the call.
    events.push_back("data " + std::to_string(channel) + " " + std::string(ax25));
  }
  void kissOtherCommand(int channel, int command) override {
    events.push_back("command " + std::to_string(channel) + "/" + std::to_string(command));
  }
  void kissFrameDropped(KissDrop why) override {
    // Reasons other than BadEscape are recorded as too long, so a new KissDrop value needs its own
    // text here.
    events.push_back(why == KissDrop::BadEscape ? "drop escape" : "drop too long");
  }
};

// Starts with a new deframer, so no frame in progress leaks from one row to the next.
std::vector<std::string> deframe(const std::string& bytes) {
  KissDeframer deframer;
  Recorder recorder;
  deframer.feed(bytes, recorder);
  return recorder.events;
}

using Events = std::vector<std::string>;

struct StreamCase {
  const char* fault;  // what a deframer that fails the row gets wrong
  std::string bytes;
  Events expected;
};

// A failing row is named by the fault it catches.
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.fault; }

class KissStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(KissStreamTest, HandsOnWhatTheStreamHolds) {
  EXPECT_EQ(deframe(GetParam().bytes), GetParam().expected) << GetParam().fault;
}

const std::string kGood = kissFrame("good");
// The limit counts the type byte: kLong.substr(1) has 2,047 bytes and makes exactly 2,048 with it,
// which passes, while kLong makes 2,049.
const std::string kLong(KissDeframer::kMaxFrame, 'x');  // with the type byte, one byte too many

// Some literals are split before a, b or c because a hex escape takes in the hex digits after it:
// "\x00a" would be one byte. The s suffix keeps the NUL type byte. That byte holds the channel in
// its high nibble and the command in its low one: channel 13 with command 11 is DB, which itself
// has to be escaped on the wire.
INSTANTIATE_TEST_SUITE_P(
    Rows, KissStreamTest,
    ::testing::Values(
        StreamCase{"noise before the first FEND (a TNC's text before KISS mode) taken as a frame",
                   "cmd:\r\n\xDB\x41\x00"s + kGood, {"data 0 good"}},
        StreamCase{"a frame without its closing FEND handed on", "\xC0\x00open"s, {}},
        StreamCase{"FEND FEND taken as a frame, or as a frame's end that loses the next",
                   "\xC0\xC0\xC0" + kGood + "\xC0", {"data 0 good"}},
        StreamCase{"the closing FEND of one frame not taken as the opening of the next",
                   "\xC0\x00one\xC0\x00two\xC0"s, {"data 0 one", "data 0 two"}},
        StreamCase{"escaped FEND and FESC in the information not restored", kissFrame("a\xC0z\xDBq"),
                   {std::string("data 0 a\xC0z\xDBq")}},
        StreamCase{"escapes undone by replacing twice: FESC TFESC TFESC is DB then DD",
                   "\xC0\x00\xDB\xDD\xDD\xC0"s, {std::string("data 0 \xDB\xDD")}},
        StreamCase{"TFEND and TFESC taken as escapes without FESC", "\xC0\x00\xDC\xDD\xC0"s,
                   {std::string("data 0 \xDC\xDD")}},
        StreamCase{"a frame of the type byte alone dropped instead of handed on (empty AX.25)",
                   "\xC0\x00\xC0"s, {"data 0 "}},
        StreamCase{"the channel in the high nibble taken for a command", kissFrame("a", 1) + kissFrame("b", 7),
                   {"data 1 a", "data 7 b"}},
        StreamCase{"type C0 (channel 12) not unescaped", kissFrame("c", 12), {"data 12 c"}},
        StreamCase{"type DB (channel 13 SetHardware) not unescaped", kissFrame("x", 13, 0xB), {"command 13/11"}},
        StreamCase{"a frame with a command other than data handed on as data",
                   kissFrame("\x32", 0, 1) + kissFrame("\x01", 1, 6) + "\xC0\xFF\xC0" + kGood,
                   {"command 0/1", "command 1/6", "command 15/15", "data 0 good"}},
        StreamCase{"a bad byte after FESC kept, or reported more than once, or the next frame lost",
                   "\xC0\x00" "a\xDB\x41" "b\xDB\x42" "c\xC0"s + kGood, {"drop escape", "data 0 good"}},
        StreamCase{"FESC then FEND: the FEND not taken as the end of the spoilt frame",
                   "\xC0\x00" "a\xDB\xC0\x00next\xC0"s, {"drop escape", "data 0 next"}},
        StreamCase{"the longest frame (2,048 bytes with the type byte) dropped",
                   kissFrame(kLong.substr(1)), {"data 0 " + kLong.substr(1)}},
        StreamCase{"escapes counted towards the length: 2,047 C0 bytes are 4,094 on the wire",
                   kissFrame(std::string(KissDeframer::kMaxFrame - 1, '\xC0')),
                   {"data 0 " + std::string(KissDeframer::kMaxFrame - 1, '\xC0')}},
        StreamCase{"a frame one byte too long kept, reported more than once, or the next frame lost",
                   kissFrame(kLong) + kGood, {"drop too long", "data 0 good"}},
        StreamCase{"a 100 KB frame reported more than once or overrunning the buffer",
                   kissFrame(std::string(100'000, 'y')) + kGood, {"drop too long", "data 0 good"}},
        StreamCase{"a bad escape in a frame already too long reported again",
                   "\xC0\x00"s + kLong + "\xDB\x41more\xC0" + kGood, {"drop too long", "data 0 good"}}));

// One stream with every kind of frame, split in two at every byte, and fed a byte at a time: the
// deframer's state must carry across reads wherever a read ends.
TEST(KissDeframerTest, AFrameSplitAtAnyByteComesOutAsWhole) {
  // Gives six events: data on channel 3, command 0/1, the bad escape, data on channel 12, the long
  // frame dropped, and good. The noise and the doubled FENDs give none.
  const std::string stream = "noise" + kissFrame("a\xC0z\xDBq", 3) + "\xC0\xC0" + kissFrame("\x10", 0, 1) +
                             "\xC0\x00" "bad\xDB\x41\xC0"s + kissFrame("N0CALL>APRS:!hi", 12) +
                             kissFrame(kLong) + kGood;
  const Events whole = deframe(stream);
  // Without this count, a deframer that reports nothing would pass the comparisons below.
  ASSERT_EQ(whole.size(), 6u);
  // Both ends are included, so an empty read before and after the stream is tried too.
  for (std::size_t at = 0; at <= stream.size(); ++at) {
    KissDeframer deframer;
    Recorder recorder;
    // The piece is a temporary, gone after the call, so the deframer has to keep the open frame's
    // bytes itself.
    deframer.feed(stream.substr(0, at), recorder);
    deframer.feed(stream.substr(at), recorder);
    EXPECT_EQ(recorder.events, whole) << "split after byte " << at;
  }
  KissDeframer deframer;
  Recorder recorder;
  for (const char c : stream) deframer.feed(std::string_view(&c, 1), recorder);
  EXPECT_EQ(recorder.events, whole) << "a byte at a time";
}

TEST(KissDeframerTest, ResetForgetsTheFrameInProgressUntilTheNextFend) {
  KissDeframer deframer;
  Recorder recorder;
  deframer.feed("\xC0\x00half"s, recorder);
  // Without the reset, the next feed would complete the frame as "data 0 halfrest". After it,
  // bytes are passed over until the FEND behind rest.
  deframer.reset();
  deframer.feed("rest\xC0" + kGood, recorder);
  EXPECT_EQ(recorder.events, Events{"data 0 good"});
}

// The frames at the top of kiss_deframer.cpp, as Dire Wolf sent them.
TEST(KissDeframerTest, FramesDireWolfSent) {
  // Thirteen of the fourteen address bytes, the same in the three frames; the last one differs (e1
  // or ef) and is written out with each frame.
  const std::string ui = "\x82\xa0\xa4\xa6\x40\x40\xe0\x9c\x60\x86\x82\x98\x98";
  const std::string stream = "\xc0\x00"s + ui + "\xe1\x03\xf0!hi\xc0" +                 //
                             "\xc0\x10" + ui + "\xef\x03\xf0>heard on the right\xc0" +  //
                             "\xc0\x00"s + ui + "\xef\x03\xf0>bytes \xdb\xdc and \xdb\xdd kept\xc0";
  // Addresses, control and PID come through as sent; the FENDs and the type byte are gone, db dc
  // has become c0 and db dd has become db. The parentheses keep the commas in the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(deframe(stream), (Events{"data 0 " + ui + "\xe1\x03\xf0!hi", "data 1 " + ui + "\xef\x03\xf0>heard on the right",
                                     "data 0 " + ui + "\xef\x03\xf0>bytes \xc0 and \xdb kept"}));
}

}  // namespace
}  // namespace pinplot
