// Cost per report of pinplot.gpx and pinplot.kml: tracked reports of eight stations written with
// only the files these need (OziExplorer waypoint and track files, GPX and KML) against
//   - short tracks (a fresh working directory);
//   - tracks already holding 1,000,000 points in all (125,000 per slot), learnt by one warm-up
//     report that writes both files whole (its cost is shown as first_report_ms);
//   - the same reports with the GPX and KML entry off, the part of the cost that is not theirs.
// The figure that matters: real time per report with a million points over short tracks (the
// short tracks grow during the runs, so their figure includes the whole writes of outgrown room).
// Run: ./build/bin/pinplot_unit_map_files_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tracked_reports.h"

namespace {

using pinplot::testing::TestWorld;
using namespace pinplot::bench;
namespace fs = std::filesystem;

constexpr long kTrackPoints = 1'000'000;

void trackEveryStation(TestWorld& w, bool unitFiles) {
  pinplot::MainWindowState& s = w.state;
  for (int n = 1; n <= 8; ++n) {
    s.slots[n].CallsignID.setText(kStations[n]);
    s.slots[n].callsigntrack.setValue(1);
  }
  s.menucreatemaptechfiles.setChecked(false);
  s.menucreatestreetatlasfiles.setChecked(false);
  s.menucreatenatgeotopofiles.setChecked(false);
  s.menucreatenatgeotopoNowCallfile.setChecked(false);
  s.menucreatemapfilegpxkml.setChecked(unitFiles);
  s.preventdupes.setChecked(true);
}

void fillTrackFiles(const TestWorld& w) {
  for (int n = 1; n <= 8; ++n) {
    std::ofstream out(w.root / ("pinplotID" + std::to_string(n) + ".plt"), std::ios::binary);
    out << "OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT\r\nWGS 84\r\nAltitude is in Feet\r\n"
           "Reserved 3\r\n0,2,255,"
        << kStations[n] << "              ,0,0,2,8421376\r\n50\r\n";
    for (long k = 0; k < kTrackPoints / 8; ++k) {
      out << "44." << (10000 + k % 90000) << ", -122." << (100 + n) << ",0,   -777,, ,10:00\r\n";
    }
  }
}

double fileMegabytes(const TestWorld& w, const char* name) {
  std::error_code ec;
  const auto size = fs::file_size(w.root / name, ec);
  return ec ? 0 : static_cast<double>(size) / 1e6;
}

void runReports(benchmark::State& state, TestWorld& w, long& next) {
  for (auto _ : state) writeReport(w, next++);
  state.SetItemsProcessed(state.iterations());
  state.counters["gpx_mb"] = fileMegabytes(w, "pinplot.gpx");
}

void BM_ShortTracks(benchmark::State& state) {
  TestWorld w;
  trackEveryStation(w, true);
  long next = 0;
  runReports(state, w, next);
}

struct MillionPoints {
  explicit MillionPoints(bool unitFiles) {
    trackEveryStation(world, unitFiles);
    fillTrackFiles(world);
    const auto start = std::chrono::steady_clock::now();
    writeReport(world, next++);
    firstReportMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  TestWorld world;
  long next = 0;
  double firstReportMs = 0;
};

void BM_MillionPointTracks(benchmark::State& state) {
  static MillionPoints tracks(true);
  runReports(state, tracks.world, tracks.next);
  state.counters["first_report_ms"] = tracks.firstReportMs;
}

void BM_MillionPointTracksWithoutGpxKml(benchmark::State& state) {
  static MillionPoints tracks(false);
  runReports(state, tracks.world, tracks.next);
}

BENCHMARK(BM_ShortTracks)->Apply(configure);
BENCHMARK(BM_MillionPointTracks)->Apply(configure);
BENCHMARK(BM_MillionPointTracksWithoutGpxKml)->Apply(configure);

}  // namespace

BENCHMARK_MAIN();
