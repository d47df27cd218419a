// Lines per second through intake and classification (and, once linked, decoding and the
// steps after it) over the demo mix, fed as the server sends it: blocks of bytes.
//   build/bin/pinplot_intake_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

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

void classifyDemoMix(benchmark::State& state, bool telnet) {
  const std::string feed = demoFeed();
  pinplot::testing::TestWorld world;
  pinplot::installIntakeHandlers(world.ctx);
  world.serial.open(1, "9600,n,8,1");
  for (auto _ : state) feedInBlocks(world, feed, telnet);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * countLines(feed)));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * countLines(feed)), benchmark::Counter::kIsRate);
}

void BM_TelnetIntakeAndClassification(benchmark::State& state) { classifyDemoMix(state, true); }
void BM_SerialIntakeAndClassification(benchmark::State& state) { classifyDemoMix(state, false); }

BENCHMARK(BM_TelnetIntakeAndClassification)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialIntakeAndClassification)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
