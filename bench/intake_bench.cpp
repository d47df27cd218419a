// Lines per second through intake, classification, decoding and the steps after it over the
// demo mix, fed as the server sends it (blocks of bytes); the same with decoding switched off;
// and each report kind through classification and decoding.
//   build/bin/pinplot_intake_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pipeline/inspect_data_line.h"
#include "intake/line_intake.h"
#include "support/test_world.h"

namespace {

std::string demoFeed() {
  std::ifstream in(std::string(PINPLOT_DEMO_DIR) + "/pinplot.imp", std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::size_t countLines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

void feedInBlocks(pinplot::testing::TestWorld& world, const std::string& feed, bool telnet) {
  constexpr std::size_t kBlock = 4096;
  for (std::size_t at = 0; at < feed.size(); at += kBlock) {
    const std::string block = feed.substr(at, kBlock);
    if (telnet) {
      world.telnet.feed(block);
      pinplot::Winsock1_DataArrival(world.ctx);
    } else {
      world.serial.feed(block);
      pinplot::MSComm1_OnComm(world.ctx, pinplot::kComEvReceive);
    }
    world.pump.runPending();
  }
}

void classifyDemoMix(benchmark::State& state, bool telnet, bool decode = true) {
  const std::string feed = demoFeed();
  pinplot::testing::TestWorld world;
  pinplot::installIntakeHandlers(world.ctx);
  if (!decode) {
    // Every detection switch off: lines are assembled, repaired, given their station and
    // dispatched, then end on the not-decoded path.
    auto& s = world.state;
    for (auto* f : {&s.detectmice, &s.detectnmea, &s.detectmoving, &s.detectfixed}) f->setValue(0);
  }
  world.serial.open(1, "9600,n,8,1");
  for (auto _ : state) feedInBlocks(world, feed, telnet);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * countLines(feed)));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * countLines(feed)), benchmark::Counter::kIsRate);
}

void BM_TelnetIntakeAndClassification(benchmark::State& state) { classifyDemoMix(state, true); }
void BM_SerialIntakeAndClassification(benchmark::State& state) { classifyDemoMix(state, false); }
void BM_TelnetIntakeAndClassificationOnly(benchmark::State& state) { classifyDemoMix(state, true, false); }
void BM_SerialIntakeAndClassificationOnly(benchmark::State& state) { classifyDemoMix(state, false, false); }

BENCHMARK(BM_TelnetIntakeAndClassification)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialIntakeAndClassification)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TelnetIntakeAndClassificationOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialIntakeAndClassificationOnly)->Unit(benchmark::kMillisecond);

// One report kind at a time through classification, decoding and the tracking steps, for a
// station that holds no slot (so no data file is written: that is the writer's benchmark).
void classifyAndDecode(benchmark::State& state, const char* line) {
  pinplot::testing::TestWorld world;
  world.state.autoassigncheckbox.setValue(0);
  world.state.soundon.setValue(0);
  for (auto _ : state) {
    pinplot::inspectdataline(world.ctx, line, pinplot::LineSource::Serial);
  }
  state.counters["reports/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(classifyAndDecode, fixed, "KB7XYZ-9>APRS,K7RPT-3*,WIDE2-1,qAR,K7IGT:!4531.20N/12240.80W>Team 1\r");
BENCHMARK_CAPTURE(classifyAndDecode, moving, "KG7BUS-9>APRS,WIDE1-1,qAR,K7IGT:@151431z4530.60N/12240.20W>Bus\r");
BENCHMARK_CAPTURE(classifyAndDecode, mic_e, "KF7XYZ-7>TUSPSP,K7RPT-3*,WIDE2-1,qAR,K7IGT:`2C^\\l!!>/]\"4T}=\r");
BENCHMARK_CAPTURE(classifyAndDecode, gpgga,
                  "W7GPS-1>GPSLK,WIDE1-1:$GPGGA,143105,4529.400,N,12242.000,W,1,08,0.9,52.0,M,-19.6,M,,*4E\r");
BENCHMARK_CAPTURE(classifyAndDecode, gprmc,
                  "W7GPS-1>GPSLK,WIDE1-1:$GPRMC,143205,A,4529.460,N,12242.024,W,003.1,084.4,151226,015.6,E*67\r");
BENCHMARK_CAPTURE(classifyAndDecode, gpwpl, "$GPWPL,4531.800,N,12239.600,W,TEAM7*75\r");
BENCHMARK_CAPTURE(classifyAndDecode, gpwgt, "$GPWGT,1,2,3,4531.800,N,12239.600,W,8,UNIT4\r");

}  // namespace

BENCHMARK_MAIN();
