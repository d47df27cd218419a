/*
 * Builds one byte stream of KISS frames, feeds it to a KissLineReader in two pieces and compares
 * what the reader reports with an expected list. Recorder is the sink: its callbacks turn what
 * they are told into a short text in one shared vector, so a single comparison checks kind,
 * channel, content and order together.
 */
#include "intake/kiss_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ax25_frames.h"

namespace pinplot {
namespace {

using testing::ax25FrameFromMonitorLine;
using testing::kissFrame;

class Recorder final : public KissLineSink {
 public:
  std::vector<std::string> events;
  void kissLine(int channel, std::string_view line) override {
    events.push_back(std::to_string(channel) + " " + std::string(line));
  }
  void kissFrameSkipped(int channel, Ax25Skip why) override {
    events.push_back(std::to_string(channel) + " skipped: " + std::string(ax25SkipText(why)));
  }
  void kissOtherCommand(int channel, int command) override {
    events.push_back(std::to_string(channel) + " command " + std::to_string(command));
  }
  void kissFrameDropped(KissDrop) override { events.push_back("dropped"); }
};

// Each kind of frame reaches its own call, in the order heard, and a spoilt or skipped frame
// costs none of the lines after it.
TEST(KissLineReaderTest, EachFrameReachesItsOwnCallInOrder) {
  const std::string line = "N2PYI-3>T2RY4Q,WIDE1-1*:`h3\\l &/\"7Q}";
  // Two AX.25 addresses of 7 bytes make the 14 kept here; control byte 0x01 follows where a UI
  // frame has 0x03.
  std::string sFrame = ax25FrameFromMonitorLine("A>B:").substr(0, 14) + "\x01";
  const std::string stream = kissFrame(ax25FrameFromMonitorLine(line), 1) + kissFrame(sFrame, 2) +
                             kissFrame("\x20", 0, 1) + "\xC0\x10" "bad\xDB\x41\xC0" +
                             kissFrame(ax25FrameFromMonitorLine("A>B:second"));
  KissLineReader reader;
  Recorder recorder;
  // Byte 30 falls inside the first frame, so the reader must carry a half-read frame from one feed
  // to the next.
  reader.feed(stream.substr(0, 30), recorder);
  reader.feed(stream.substr(30), recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"1 " + line, "2 skipped: not a UI frame", "0 command 1",
                                                       "dropped", "0 A>B:second"}));
}

}  // namespace
}  // namespace pinplot
