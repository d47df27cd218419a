// What the data file benchmarks share: eight stations in the eight slots, one tracked report of
// them built and written as the decode pipeline hands it over, and the runs' settings.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <cstdlib>

#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "support/test_world.h"

namespace pinplot::bench {

inline constexpr long kReportsPerRun = 2000;  // 5 runs of the shared long history stay below a day of names

inline const char* const kStations[] = {"",      "N0CALL",  "K7ABC-9", "W7XYZ",   "KF7QRS-7",
                                        "N7EOC", "AE7HJ-1", "K7SAR",   "W7ENG-12"};

// Report number i: the station of slot i % 8 + 1, moving inside the Oregon bounds; a new minute
// every eight reports.
inline void writeReport(testing::TestWorld& w, long i) {
  MainWindowState& s = w.state;
  const int slot = static_cast<int>(i % 8) + 1;
  if (slot == 1) w.clock.advanceSeconds(60);
  char lat[32], lon[32];
  std::snprintf(lat, sizeof lat, "%.6f", 44.0 + static_cast<double>(i % 9973) * 1e-4);
  std::snprintf(lon, sizeof lon, "%.6f", -122.0 - static_cast<double>(slot) * 0.01);
  s.callsign.setText(kStations[slot]);
  s.trackname.setText(kStations[slot]);
  s.latitude.setText(lat);
  s.longitude.setText(lon);
  s.incomingdata.setText(std::string(kStations[slot]) + ">APRS,WIDE2-1:!4400.00N/12200.00W>");
  Report report{.station = kStations[slot], .track = kStations[slot]};
  report.latitude = lat;
  report.longitude = lon;
  report.latitudeDegrees = std::atof(lat);
  report.longitudeDegrees = std::atof(lon);
  report.slot = slot;
  savefiles(w.ctx, report, makestrings(w.ctx, report));
}

// The machine may be shared: the fastest of several runs is the figure least disturbed by others.
inline double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

inline void configure(benchmark::internal::Benchmark* b) {
  b->Iterations(kReportsPerRun)
      ->Repetitions(5)
      ->ComputeStatistics("min", fastest)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace pinplot::bench
