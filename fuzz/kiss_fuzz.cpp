// Arbitrary bytes from a KISS TNC through the deframer and the frame decoder, and the same bytes
// as one AX.25 frame straight into the decoder. Beyond the sanitizers' findings it checks after
// each run:
//   - the stream gives the same lines, skips and drops whether it arrives whole or in reads
//     of any size (the first byte chooses the size): the state carries across reads;
//   - every line is SRC>DEST...:info with the frame's information as its end, and its header
//     holds only callsign characters, '-', ',', '>' and '*';
//   - a skipped frame leaves no line behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "intake/ax25_monitor.h"
#include "intake/kiss_line_reader.h"

namespace {

using pinplot::Ax25Skip;
using pinplot::KissDrop;

class Recorder final : public pinplot::KissLineSink {
 public:
  std::vector<std::string> events;
  void kissLine(int channel, std::string_view line) override {
    events.push_back("L" + std::to_string(channel) + std::string(line));
  }
  void kissFrameSkipped(int channel, Ax25Skip why) override {
    events.push_back("S" + std::to_string(channel) + std::to_string(static_cast<int>(why)));
  }
  void kissOtherCommand(int channel, int command) override {
    events.push_back("C" + std::to_string(channel) + "/" + std::to_string(command));
  }
  void kissFrameDropped(KissDrop why) override { events.push_back("D" + std::to_string(static_cast<int>(why))); }
};

void check(bool holds) {
  if (!holds) std::abort();
}

bool isHeaderCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ',' || c == '>' || c == '*';
}

void checkLine(std::string_view frame, const std::string& line) {
  const std::size_t colon = line.find(':');
  check(colon != std::string::npos && line.find('>') < colon);
  for (std::size_t i = 0; i < colon; ++i) check(isHeaderCharacter(line[i]));
  // The information field: whatever follows control and PID, which follow the addresses.
  const std::string_view info(line.data() + colon + 1, line.size() - colon - 1);
  check(frame.size() >= info.size() && frame.substr(frame.size() - info.size()) == info);
}

void decodeAsOneFrame(std::string_view bytes) {
  std::string line = "not left behind";
  const Ax25Skip skip = pinplot::ax25ToMonitorLine(bytes, line);
  if (skip == Ax25Skip::None) {
    checkLine(bytes, line);
  } else {
    check(line.empty());
  }
}

std::vector<std::string> readStream(std::string_view bytes, std::size_t chunk) {
  pinplot::KissLineReader reader;
  Recorder recorder;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) reader.feed(bytes.substr(at, chunk), recorder);
  return recorder.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  decodeAsOneFrame(bytes);
  if (size == 0) return 0;
  const std::size_t chunk = 1 + static_cast<std::uint8_t>(bytes[0]) % 64;
  const std::string_view stream = bytes.substr(1);
  check(readStream(stream, chunk) == readStream(stream, stream.size() + 1));
  return 0;
}
