// Throughput of the data file writer: tracked reports of eight stations (a new minute every eight
// reports, every stage on, waypoint file mode), built and written as the decode pipeline hands
// them over, against
//   - empty files;
//   - history files already holding 1,000,000 lines each (pinplot.mxf and pinplotNGTOPO.txt are
//     the ones the writer reads; the others only grow), after one warm-up report that learns them
//     (its cost is shown as first_report_ms);
//   - a bare loop doing the same file opens, reads, writes, closes, links and renames per report
//     with precomputed text and no logic.
// Run: ./build/bin/mapfiles_bench
#include <benchmark/benchmark.h>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "mapfiles/map_file_cache.h"
#include "tracked_reports.h"

namespace {

using pinplot::testing::TestWorld;
using namespace pinplot::bench;
namespace fs = std::filesystem;

// Each shared history file gets this many lines; the eight track files share the same number
// between them.
constexpr long kHistoryLines = 1'000'000;

// Slot n takes kStations[n]; entry 0 of that table is empty, so slots and table entries both count
// from 1, as in writeReport.
void trackEveryStation(TestWorld& w) {
  pinplot::MainWindowState& s = w.state;
  for (int n = 1; n <= 8; ++n) {
    s.slots[n].CallsignID.setText(kStations[n]);
    s.slots[n].callsigntrack.setValue(1);
  }
  s.menucreatemaptechfiles.setChecked(true);
  s.menucreatestreetatlasfiles.setChecked(true);
  s.menucreatenatgeotopofiles.setChecked(true);
  s.menucreatenatgeotopoNowCallfile.setChecked(true);
  s.ODFcheckbox.setValue(1);
  s.preventdupes.setChecked(true);
}

// Replaces any existing file. The header goes out as it stands, so it must bring its own line
// ends, while every generated line gets CR LF here. Lines are made and streamed one by one, so a
// million of them never sit in memory together.
void fill(const fs::path& file, const std::string& header, long lines,
          const std::function<std::string(long)>& line) {
  std::ofstream out(file, std::ios::binary);
  out << header;
  for (long k = 0; k < lines; ++k) out << line(k) << "\r\n";
}

// Takes k as minutes and wraps after a day: 1501 is 25 h 1 min, which gives "0101". The buffer
// suits the four digits a k of zero or more yields.
std::string hhmm(long k) {
  char text[8];
  std::snprintf(text, sizeof text, "%02ld%02ld", (k / 60) % 24, k % 60);
  return text;
}

// History files of a long operation: a million lines each, TOPO! names that never come again.
void fillHistory(const TestWorld& w) {
  const fs::path& root = w.root;
  // The latitude digits repeat after 100,000 lines and the time after 1,440. The insert turns
  // "0101" into "01:01".
  const auto marker = [](long k) {
    return "44." + std::to_string(k % 100000) + ", -122.3, \"A:" + hhmm(k).insert(2, ":") +
           "\", \"12/14/2026 10:00\", \"RT:N0CALL\", ff0000, 40";
  };
  const auto route = [](long k) {
    return "44." + std::to_string(k % 100000) + ", -122.3, \"A:10:00\", \"12/14/2026 10:00\", \"\", \"RT:N0CALL\", "
           "800000, ff0000, 40";
  };
  fill(root / "pinplot.txf", "", kHistoryLines,
       [](long k) { return "44." + std::to_string(k % 100000) + ", -122.3, \"N0CALL\", ff0000"; });
  fill(root / "pinplot.rxf", "", kHistoryLines, route);
  fill(root / "pinplothistory.rxf", "", kHistoryLines, route);
  fill(root / "pinplot.mxf", "", kHistoryLines, marker);
  fill(root / "pinplothistory.mxf", "", kHistoryLines, marker);
  fill(root / "pinplot.wpt",
       "OziExplorer Waypoint File Version 1.1 CREATED BY PINPLOT\r\nWGS 84\r\nReserved 2\r\n"
       "Above lines are created as default by Pinplot\r\n",
       kHistoryLines, [](long k) {
         return "-1, 10:00, 44." + std::to_string(k % 100000) + ", -122.3,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/14/2026 10:00";
       });
  fill(root / "pinplotSA5.txt", "", kHistoryLines,
       [](long k) { return "44." + std::to_string(k % 100000) + ", -122.3, N0CALL, 12, 1, 2"; });
  fill(root / "pinplotNGTOPO.txt", "", kHistoryLines, [](long k) {
    return "44." + std::to_string(k % 100000) + ", -122.3, P" + std::to_string(k) + "-" + hhmm(k) +
           ", 12/14/2026 1000, N0CALL";
  });
  // Adding 10000 keeps the decimals at five digits, from 10000 to 99999, before the latitude
  // repeats.
  fill(root / "pinplot.olt", "", kHistoryLines, [](long k) {
    return "11111111\t12/14/2026 10:00:00.000\t1\t-122.30000\t44." + std::to_string(10000 + k % 90000) + "\t-200\tCG";
  });
  // Each track file gets 125,000 lines. The slot number selects both the file name and the station
  // named in the header.
  for (int n = 1; n <= 8; ++n) {
    fill(root / ("pinplotID" + std::to_string(n) + ".plt"),
         std::string("OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT\r\nWGS 84\r\nAltitude is in Feet\r\n"
                     "Reserved 3\r\n0,2,255,") + kStations[n] + "              ,0,0,2,8421376\r\n50\r\n",
         kHistoryLines / 8, [](long k) { return "44." + std::to_string(k % 100000) + ", -122.3,0,   -777,, ,10:00"; });
  }
}

// The caller owns the report number, which lets a later run carry on where the last one stopped.
// The counter is taken after the timed loop and so costs the reports nothing.
void runReports(benchmark::State& state, TestWorld& w, long& next) {
  for (auto _ : state) writeReport(w, next++);
  state.SetItemsProcessed(state.iterations());
  state.counters["files_read_so_far"] = static_cast<double>(w.memos.of<pinplot::MapFileCache>().filesRead());
}

void BM_TrackedReportsEmptyFiles(benchmark::State& state) {
  TestWorld w;
  trackEveryStation(w);
  long next = 0;
  runReports(state, w, next);
}

// The order matters: switches first, then the files, then the one report that meets them for the
// first time. The member initialisers run before the constructor body, so next is 0 for that
// report and 1 afterwards.
struct LongHistory {
  LongHistory() {
    trackEveryStation(world);
    fillHistory(world);
    // Started only after the files are filled, so the figure covers the first report and not the
    // writing of the history.
    const auto start = std::chrono::steady_clock::now();
    writeReport(world, next++);  // learns the history files
    firstReportMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  TestWorld world;
  long next = 0;
  double firstReportMs = 0;
};

void BM_TrackedReportsMillionLineHistory(benchmark::State& state) {
  // Static, so the ten million lines are written once, ahead of the first timed loop, and not for
  // each repetition. World and report number live on: the runs cover reports 1 to 2000, 2001 to
  // 4000 and so on up to 10000. That moves the clock about 1,250 minutes, less than the 1,440 of a
  // day, so names made from the time do not come round again.
  static LongHistory history;
  runReports(state, history.world, history.next);
  state.counters["first_report_ms"] = history.firstReportMs;
}

// The bare file work of one report, in the order the writer does it.
class BareFiles {
 public:
  // Creates the files that report() reads or exchanges before anything else would create them:
  // read() opens without O_CREAT, and an exchange needs both names to exist. The other files
  // appear on their first append.
  explicit BareFiles(const fs::path& root) : root_(root) {
    const std::string line = "44.123456, -122.010000, \"A:14:30\", \"12/15/2026 14:30\", \"RT:N0CALL\", ff0000, 40\r\n";
    line_ = line;
    // One line for each of the eight stations: 8 times 80 bytes makes 640.
    for (int k = 0; k < 8; ++k) nowContent_ += line;
    for (const char* name : {"pinplotSA5now.txt", "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt"}) {
      write(name, O_WRONLY | O_CREAT | O_TRUNC, nowContent_);
    }
    write("pinplotID1.plt", O_WRONLY | O_CREAT | O_TRUNC, nowContent_);
  }

  void report() {
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplothistory.mxf",
                             "pinplothistory.rxf", "pinplot.wpt"}) {
      append(name);
    }
    read("pinplotID1.plt");
    append("pinplotID1.plt");
    append("pinplotSA5.txt");
    rewriteKeepingPrevious("pinplotSA5now.txt", "pinplotSA5now.tmp");
    append("pinplotNGTOPO.txt");
    // This file is read and replaced without keeping the old content, unlike the two that leave a
    // .tmp behind.
    read("pinplotNGTOPOnow.txt");
    replace("pinplotNGTOPOnow.txt");
    rewriteKeepingPrevious("pinplotNGTOPOnowCall.txt", "pinplotNGTOPOnowCall.tmp");
    append("pinplot.olt");
  }

 private:
  std::string at(const char* name) const { return (root_ / name).string(); }

  // One unbuffered system call per write, with the descriptor opened and closed around it, so
  // every call pays the full cost of an open. The mode counts only when the flags create the file.
  void write(const char* name, int flags, const std::string& text) {
    const int fd = ::open(at(name).c_str(), flags | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
    ::close(fd);
  }
  void append(const char* name) { write(name, O_WRONLY | O_APPEND | O_CREAT, line_); }
  // A single read, which takes at most the 65,536 bytes of the buffer.
  void read(const char* name) {
    const int fd = ::open(at(name).c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(::read(fd, buffer_, sizeof buffer_));
    ::close(fd);
  }
  // The new content takes the file's place in one exchange; the old one is kept or dropped.
  void replace(const char* name, const char* previous = nullptr) {
    // The partial file lies beside its target because a rename cannot cross file systems.
    const std::string partial = at(name) + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(::write(fd, nowContent_.data(), nowContent_.size()));
    ::close(fd);
    ::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, at(name).c_str(), RENAME_EXCHANGE);
    // After the exchange the .partial name holds the old content, so this either files it under
    // the previous name or deletes it.
    if (previous) ::rename(partial.c_str(), at(previous).c_str());
    else ::unlink(partial.c_str());
  }
  // After each call name holds the new content and previous holds what name held before; the copy
  // from the call before that is gone.
  void rewriteKeepingPrevious(const char* name, const char* previous) {
    ::unlink(at(previous).c_str());
    read(name);
    replace(name, previous);
  }

  fs::path root_;
  std::string line_;
  std::string nowContent_;
  char buffer_[65536];
};

void BM_BareFileWorkPerReport(benchmark::State& state) {
  TestWorld w;
  // On the heap, since the object carries its 64 KB read buffer inside it.
  auto bare = std::make_unique<BareFiles>(w.root);
  for (auto _ : state) bare->report();
  state.SetItemsProcessed(state.iterations());
}

// All three share the same iteration count, repetitions and unit, so their times per report can be
// set side by side.
BENCHMARK(BM_TrackedReportsEmptyFiles)->Apply(configure);
BENCHMARK(BM_TrackedReportsMillionLineHistory)->Apply(configure);
BENCHMARK(BM_BareFileWorkPerReport)->Apply(configure);

}  // namespace

BENCHMARK_MAIN();
