// Arbitrary bytes from a KISS TNC through the deframer and the frame decoder, and the same bytes
// as one AX.25 frame straight into the decoder. Beyond the sanitizers' findings it checks after
// each run:
//   - the stream gives the same lines, skips and drops whether it arrives whole or in reads
//     of any size (the first byte chooses the size): the state carries across reads;
//   - every line is SRC>DEST...:info with the frame's information as its end, and its header
//     holds only callsign characters, '-', ',', '>' and '*';
//   - a skipped frame leaves no line behind;
//   - every well-formed frame in the stream comes out: each byte 0xAA of the input (a mark the
//     fuzzer moves about) puts a UI frame made of the bytes after it between two FENDs there,
//     and its monitor line must be among the lines, in its place among the others so made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "intake/ax25_monitor.h"
#include "intake/kiss_line_reader.h"
#include "support/ax25_frames.h"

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

constexpr unsigned char kFrameMark = 0xAA;

std::string callsignFrom(std::string_view bytes) {
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string call;
  for (std::size_t i = 0; i < bytes.size() && i < 6; ++i) call += letters[static_cast<unsigned char>(bytes[i]) % letters.size()];
  return call.empty() ? "N0CALL" : call;
}

// The stream with a well-formed frame in place of each mark, and the lines those frames give.
// A frame's source, its SSID, destination and information come from the bytes after its mark.
std::string withFrames(std::string_view bytes, std::vector<std::string>& lines) {
  std::string stream;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) != kFrameMark) {
      stream += bytes[at];
      continue;
    }
    const std::string_view rest = bytes.substr(at + 1);
    const auto part = [&rest](std::size_t from, std::size_t count) { return rest.substr(std::min(from, rest.size()), count); };
    const std::string source = callsignFrom(part(0, 3));
    const int ssid = rest.size() > 3 ? static_cast<unsigned char>(rest[3]) % 16 : 0;
    const std::string destination = callsignFrom(part(4, 2));
    const std::string_view info = part(6, 24);
    const std::string frame = pinplot::testing::ax25Frame({{destination, 0}, {source, ssid}}, info);
    // Two FENDs before it: whatever the bytes before left open (an escape, a frame) ends there.
    stream += "\xC0" + pinplot::testing::kissFrame(frame);
    lines.push_back("L0" + source + (ssid ? "-" + std::to_string(ssid) : "") + ">" + destination + ":" + std::string(info));
  }
  return stream;
}

// Whether `wanted` are among `events`, in order.
bool allInOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& events) {
  std::size_t next = 0;
  for (const std::string& event : events) {
    if (next < wanted.size() && event == wanted[next]) ++next;
  }
  return next == wanted.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  decodeAsOneFrame(bytes);
  if (size == 0) return 0;
  const std::size_t chunk = 1 + static_cast<std::uint8_t>(bytes[0]) % 64;
  const std::string_view stream = bytes.substr(1);
  check(readStream(stream, chunk) == readStream(stream, stream.size() + 1));
  std::vector<std::string> lines;
  const std::string framed = withFrames(stream, lines);
  if (!lines.empty()) check(allInOrder(lines, readStream(framed, chunk)));
  return 0;
}
