// Any bytes from the radio or the server: fed in chunks through the serial and the telnet
// paths and as a KISS TNC's stream, every complete line (and every UI frame's monitor line)
// classified and decoded, and what decodes carried through the pipeline into the data files.
// Nothing may crash, hang or read outside its text, and every complete telnet line (each LF
// ends one) is handed over exactly once, in order, as it came (a CR added where it had none):
// the count of lines the classifier was given from the server is the count of LFs, and the
// debug log holds those lines in that order.
//
// Each input starts from a world as built: a new window state, memos, units, idle devices and an
// empty working directory, with the intake's and tracking's handlers installed as the program
// installs them; so a finding depends on its own input only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The telnet lines the bytes hold, as the intake hands them over.
std::vector<std::string> telnetLinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    std::string line(bytes.substr(0, end));
    if (line.empty() || line.back() != '\r') line += '\r';
    lines.push_back(std::move(line));
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Each line in the debug log as "[telnet] line" CR LF, in order, other sources' entries between.
void checkTelnetLines(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::string entry = "[telnet] " + line + "\r\n";
    at = log.find(entry, at);
    check(at != std::string::npos);
    at += entry.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pinplot::testing::TestWorld world;
  pinplot::Context& ctx = world.ctx;
  pinplot::installIntakeHandlers(ctx);
  pinplot::installTrackingHandlers(ctx);
  std::size_t telnetLines = 0;
  pinplot::onLineHandled(ctx, [&telnetLines](const pinplot::Report& report) {
    if (report.source == pinplot::LineSource::Telnet) ++telnetLines;
  });
  world.state.debuglog.setVisible(true);
  world.serial.open(1, "9600,n,8,1");
  // The first byte chooses the chunk size, so lines are split at every place in some run.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::string bytes(reinterpret_cast<const char*>(data + at), std::min(chunk, size - at));
    world.serial.feed(bytes);
    pinplot::MSComm1_OnComm(ctx, pinplot::kComEvReceive);
    world.telnet.feed(bytes);
    pinplot::Winsock1_DataArrival(ctx);
    world.kiss.deliver(bytes, false);
    pinplot::kissPass(ctx, pinplot::KissLink::Tcp);
    world.pump.runPending();
  }
  const std::vector<std::string> lines = size > 1 ? telnetLinesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))
                                                  : std::vector<std::string>{};
  check(telnetLines == lines.size());
  checkTelnetLines(world.dir.readIfExists(pinplot::kDebugLogName).value_or(""), lines);
  return 0;
}
