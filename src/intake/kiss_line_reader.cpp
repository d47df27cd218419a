/*
 * Chains the deframer to the frame decoder: each data frame becomes a monitor line or a skip with
 * its reason, while other commands and dropped frames pass straight through to the caller's sink.
 */
#include "intake/kiss_line_reader.h"

namespace pinplot {

namespace {

// Each data frame through the frame decoder; the rest passed on as it is.
class FrameToLine final : public KissSink {
 public:
  FrameToLine(std::string& line, KissLineSink& sink) : line_(line), sink_(sink) {}
  void kissDataFrame(int channel, std::string_view ax25) override {
    const Ax25Skip skip = ax25ToMonitorLine(ax25, line_);
    if (skip == Ax25Skip::None) {
      sink_.kissLine(channel, line_);
    } else {
      sink_.kissFrameSkipped(channel, skip);
    }
  }
  void kissOtherCommand(int channel, int command) override { sink_.kissOtherCommand(channel, command); }
  void kissFrameDropped(KissDrop why) override { sink_.kissFrameDropped(why); }

 private:
  std::string& line_;
  KissLineSink& sink_;
};

}  // namespace

void KissLineReader::feed(std::string_view bytes, KissLineSink& sink) {
  // Made anew for each feed, as it holds only references; a frame split between two feeds is kept
  // in deframer_.
  FrameToLine toLine(line_, sink);
  deframer_.feed(bytes, toLine);
}

}  // namespace pinplot
