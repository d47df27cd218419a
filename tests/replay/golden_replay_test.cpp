// Golden replays: every capture in tests/data/replay/*.imp is replayed through the start-up
// replay of pinplot.imp (the path `pinplot --headless import` takes), and every *.kiss capture (a
// KISS TNC's frames, one a line as hex) through the KISS TNC's TCP intake, with a fixed clock that
// advances 20 seconds a line. Beside each capture, <name>.expected/ holds every file the replay
// wrote plus trace.txt, which puts each input line beside what it produced: the report it made and
// the units it changed. Each capture is a
// test case of its own, named after the capture (GoldenReplay/Capture.GivesItsExpectedFiles/
// demo-portland in ctest); a new capture needs nothing but its .imp and .expected/ on disk.
//
// After a change that alters the output on purpose, regenerate and review the diff:
//   PINPLOT_REGENERATE=1 build/bin/pinplot_tests --gtest_filter='GoldenReplay*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/fakes.h"
#include "app/program.h"
#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "decode/report.h"
#include "tracking/tracking.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

const fs::path kReplayDir = fs::path(PINPLOT_TEST_DATA) / "replay";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A unit as the trace shows it: letter, callsign, tactical name, stored location, last heard,
// movement and marks.
std::string unitLine(const Units& units, int n) {
  const Unit& unit = units[n];
  std::string line = std::string("  ") + slotLetter(n) + " " + (unit.isFree() ? "(free)" : unit.callsign) + " | " +
                     unit.tactical + " | " + (unit.storedLocation.empty() ? "(no position)" : unit.storedLocation) +
                     " | " + (unit.heardShown.empty() ? "(never heard)" : unit.heardShown) + " | " +
                     movementWord(unit.movement);
  if (unit.tracked) line += " tracked";
  if (unit.object) line += " object";
  if (unit.emergency) line += " emergency";
  return line;
}

// The report a line made: its kind, station, signed position, the slot holding the station and
// whether it matched a tracked slot; "no report" for a line that made none.
std::string reportLine(const Report& report) {
  if (report.failed) {
    return std::string("  report ") + reportKindName(report.kind) + " failed, error " + std::to_string(report.error);
  }
  if (report.station.empty() || report.kind == ReportKind::None) return "  no report";
  std::string line = std::string("  report ") + reportKindName(report.kind) + " " + report.station + " at " +
                     report.latitude + " " + report.longitude;
  if (report.heldSlot != 0) line += std::string(" in ") + slotLetter(report.heldSlot);
  if (report.slot != 0) line += " tracked";
  return line;
}

// What one line produced: its report and every unit that changed.
class Tracer {
 public:
  explicit Tracer(Context& ctx) : units_(unitsOf(ctx)), previous_(kSlotCount + 1) {}
  void line(const std::string& input, const Report& report) {
    out_ << "> " << input << "\n" << reportLine(report) << "\n";
    for (int n = 1; n <= kSlotCount; ++n) {
      const std::string now = unitLine(units_, n);
      if (now != previous_[n]) out_ << now << "\n";
      previous_[n] = now;
    }
  }
  std::string text() const { return out_.str(); }

 private:
  const Units& units_;
  std::vector<std::string> previous_;
  std::ostringstream out_;
};

std::vector<std::string> captureLines(const fs::path& capture) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(capture));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A frame of a KISS capture, "c0 00 82 a0 ... c0", as its bytes.
std::string frameBytes(const std::string& hex) {
  std::string bytes;
  std::istringstream in(hex);
  for (std::string pair; in >> pair;) bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  return bytes;
}

// A KISS capture: after the program's start (no import), each frame reaches the KISS TNC's TCP
// intake as the TNC sends it; the trace is taken when each frame has been handled.
void replayFrames(const fs::path& capture, testing::FakePorts& ports, Program& program, Tracer& tracer) {
  Report handled;
  bool made = false;
  onLineHandled(program.ctx, [&](const Report& report) {
    handled = report;
    made = true;
  });
  program.start("");
  for (const std::string& line : captureLines(capture)) {
    if (line.empty() || line[0] == '#') continue;
    made = false;
    ports.kiss.deliver(frameBytes(line), false);
    kissPass(program.ctx, KissLink::Tcp);
    ports.pump.runPending();
    tracer.line(line, made ? handled : Report{});
    ports.clock.advanceSeconds(20);
  }
}

// Replays `capture` in a fresh working directory; returns the directory. A capture of lines
// (.imp) is the start-up's import; a capture of frames (.kiss) a KISS TNC's.
fs::path replay(const fs::path& capture, std::string& trace) {
  const fs::path workdir = fs::temp_directory_path() / ("pinplot-replay-" + capture.stem().string());
  fs::remove_all(workdir);
  fs::create_directories(workdir);
  testing::FakePorts ports;
  Program program(ports.platform, workdir);
  Tracer tracer(program.ctx);
  if (capture.extension() == ".kiss") {
    replayFrames(capture, ports, program, tracer);
  } else {
    fs::copy_file(capture, workdir / "pinplot.imp");
    const std::vector<std::string> lines = captureLines(capture);
    std::size_t next = 0;
    // The trace is taken when each replayed line has been handled.
    onLineHandled(program.ctx, [&](const Report& report) {
      if (next < lines.size()) tracer.line(lines[next++], report);
      ports.clock.advanceSeconds(20);
    });
    program.start("import");
  }
  trace = tracer.text();
  return workdir;
}

// A capture is named by its file's stem ("demo-portland"), which also names its test case.
struct CaptureFile {
  fs::path imp;
};

void PrintTo(const CaptureFile& capture, std::ostream* out) { *out << capture.imp.stem().string(); }

std::vector<CaptureFile> captures() {
  std::vector<CaptureFile> found;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(kReplayDir, missing)) {
    if (entry.path().extension() == ".imp" || entry.path().extension() == ".kiss") found.push_back({entry.path()});
  }
  std::sort(found.begin(), found.end(), [](const CaptureFile& a, const CaptureFile& b) { return a.imp < b.imp; });
  return found;
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A written file with the working directory's own path (which differs from run to run) shown as
// "$WORKDIR".
std::string writtenFile(const fs::path& workdir, const std::string& name) {
  std::string content = readFile(workdir / name);
  const std::string root = workdir.string();
  for (std::size_t at = content.find(root); at != std::string::npos; at = content.find(root, at)) {
    content.replace(at, root.size(), "$WORKDIR");
  }
  return content;
}

void regenerate(const fs::path& expected, const fs::path& workdir, const std::string& trace) {
  fs::remove_all(expected);
  fs::create_directories(expected);
  for (const std::string& name : filesIn(workdir)) {
    if (name == "pinplot.imp") continue;
    fs::create_directories((expected / name).parent_path());
    writeFile(expected / name, writtenFile(workdir, name));
  }
  writeFile(expected / "trace.txt", trace);
}

TEST(GoldenReplay, FindsCapturesInItsFolder) {
  EXPECT_FALSE(captures().empty()) << "no captures in " << kReplayDir;
}

class Capture : public ::testing::TestWithParam<CaptureFile> {};

TEST_P(Capture, GivesItsExpectedFiles) {
  const fs::path& capture = GetParam().imp;
  const bool regenerating = std::getenv("PINPLOT_REGENERATE") != nullptr;
  std::string trace;
  const fs::path workdir = replay(capture, trace);
  fs::path expected = capture;
  expected.replace_extension(".expected");
  if (regenerating) regenerate(expected, workdir, trace);
  EXPECT_EQ(trace, readFile(expected / "trace.txt"));
  std::vector<std::string> written = filesIn(workdir);
  std::erase(written, "pinplot.imp");
  std::vector<std::string> wanted = filesIn(expected);
  std::erase(wanted, "trace.txt");
  EXPECT_EQ(written, wanted) << "the replay wrote other files than expected";
  for (const std::string& name : written) {
    EXPECT_EQ(writtenFile(workdir, name), readFile(expected / name)) << name;
  }
  fs::remove_all(workdir);
}

INSTANTIATE_TEST_SUITE_P(GoldenReplay, Capture, ::testing::ValuesIn(captures()));

}  // namespace
}  // namespace pinplot
