// CoT events made and read per second, and the cost of one tracked radio report with the TAK
// output on (a mesh open: every change of the unit becomes an event sent) against off.
//   build/bin/pinplot_tak_bench --benchmark_report_aggregates_only=true
// The report is a whole report of a tracked slot through intake, the pipeline (which publishes the
// unit's change) and the data files; on and off differ only in what TAK does with that change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "intake/line_intake.h"
#include "platform/qt/qt_xml_reader.h"
#include "support/fakes.h"
#include "tak/cot_reader.h"
#include "tak/cot_writer.h"
#include "tak/tak_links.h"
#include "tak/unit_events.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// node-cot's position report, as an ATAK phone sends it.
const std::string kPli =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><event version=\"2.0\" uid=\"ANDROID-589520ccfcd20f01\" "
    "type=\"a-f-G-U-C\" how=\"m-g\" time=\"2027-01-04T02:22:44.269Z\" start=\"2027-01-04T02:22:44.269Z\" "
    "stale=\"2027-01-04T02:28:44.269Z\"><point lat=\"45.52345\" lon=\"-122.67654\" hae=\"31.2\" ce=\"9.9\" le=\"9999999\"/>"
    "<detail><takv os=\"29\" version=\"4.8.1\" device=\"SAMSUNG SM-G781U\" platform=\"ATAK-CIV\"/>"
    "<contact endpoint=\"*:-1:stcp\" callsign=\"BRAVO-1\"/><uid Droid=\"BRAVO-1\"/>"
    "<__group role=\"Team Member\" name=\"Cyan\"/><status battery=\"88\"/><track course=\"87.5\" speed=\"1.42\"/>"
    "<remarks>at the trailhead</remarks></detail></event>";

Unit placedUnit() {
  Units units;
  units.setCallsign(3, "N0CALL-7");
  units.setTactical(3, "Team 3");
  units.setTracked(3, true);
  units.setPosition(3, GeoPoint{45.52345, -122.67654}, "45.5235/-122.6765");
  units.setHeard(3, 1, "", 1799028000);
  units.setMotion(3, 88.0, 12.0, 120.0, "en route to the staging area");
  return units[3];
}

void BM_CotEventsMade(benchmark::State& state) {
  const Unit unit = placedUnit();
  const UnitEventFrame frame{.slot = 3, .type = "a-f-G-U-C", .staleMinutes = 60, .nowMs = 1799028000000};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string xml = cotXml(positionEvent(unit, frame));
    bytes += xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_CotEventsRead(benchmark::State& state) {
  const QtXmlReader xml;
  for (auto _ : state) {
    const CotReading reading = readCotEvent(kPli, xml);
    if (reading.refusal != CotRefusal::None) state.SkipWithError("refused");
    benchmark::DoNotOptimize(reading.event.lat);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPli.size()));
}

void BM_CotStreamSplit(benchmark::State& state) {
  std::string stream;
  for (int i = 0; i < 100; ++i) stream += kPli;
  CotStreamSplitter splitter;
  std::size_t events = 0;
  for (auto _ : state) splitter.feed(stream, [&](std::string_view) { ++events; });
  state.SetItemsProcessed(static_cast<std::int64_t>(events));
}

// Sends nowhere, as fast as a socket write that queues.
class NullTakNetwork : public testing::FakeTakNetwork {
 public:
  void sendMesh(const std::string& datagram) override { benchmark::DoNotOptimize(datagram.data()); }
};

void trackedReports(benchmark::State& state, bool takOn) {
  std::string pattern = (fs::temp_directory_path() / "pinplot-takbench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  {
    testing::FakePorts ports;
    NullTakNetwork network;
    QtXmlReader xml;
    ports.platform.use(network).use(xml);
    Program program(ports.platform, dir);
    Context& ctx = program.ctx;
    if (takOn) {
      program.state.takmesh = "239.2.3.1:6969";
      startTakAtLaunch(ctx);
    }
    program.state.slots[1].CallsignID.setText("K7SAR-9");
    long i = 0;
    for (auto _ : state) {
      ++i;
      const std::string minutes = std::to_string(1000 + i % 8000);
      handOverLine(ctx, "K7SAR-9>APRS,WIDE2-1:!4531." + minutes.substr(0, 2) + "N/12240." + minutes.substr(2, 2) + "W>\r",
                   LineSource::Telnet);
      ports.pump.runPending();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["events sent"] = static_cast<double>(takCounts(ctx).sent);
  }
  fs::remove_all(dir);
}

void BM_TrackedReportTakOff(benchmark::State& state) { trackedReports(state, false); }
void BM_TrackedReportTakOn(benchmark::State& state) { trackedReports(state, true); }

BENCHMARK(BM_CotEventsMade);
BENCHMARK(BM_CotEventsRead);
BENCHMARK(BM_CotStreamSplit);
// The machine may be shared: the fastest of several runs is the figure least disturbed by others.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

void tracked(benchmark::internal::Benchmark* b) {
  b->Iterations(3000)->Repetitions(8)->ComputeStatistics("min", fastest)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TrackedReportTakOff)->Apply(tracked);
BENCHMARK(BM_TrackedReportTakOn)->Apply(tracked);

}  // namespace
}  // namespace pinplot

BENCHMARK_MAIN();
