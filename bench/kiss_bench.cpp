// Frames per second from the bytes a KISS TNC sends to monitor lines (deframing and AX.25
// decoding), over a mix of what a channel carries: Mic-E, plain and compressed positions,
// digipeated paths with and without the repeated bit, a third-party packet, a status, and now and
// then a frame that is skipped. Read as a TCP connection delivers them (blocks of 4 KB) and as a
// serial port does (a frame a read); and each half alone. Then the whole intake, from the bytes
// to the classified, decoded and tracked line (the intake, the classifier and the steps after it
// on the fake platform), beside the same lines from a text TNC on the serial port: the cost of a
// report from a KISS TNC against that of the same report as text.
//   build/bin/pinplot_kiss_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "intake/ax25_monitor.h"
#include "intake/kiss_intake.h"
#include "intake/kiss_line_reader.h"
#include "intake/line_intake.h"
#include "support/ax25_frames.h"
#include "support/test_world.h"

namespace {

using pinplot::Ax25Skip;

const std::vector<std::string> kMix = {
    "N2PYI-3>T2RY4Q,WIDE1-1,WIDE2-1:`h3\\l &/\"7Q}",
    "KB1XYZ-15>S32UPT,K1ABC-1*,WIDE2-1:'(_fn}Oj/]\"4-}=",
    "N0CALL-15>APRS,WIDE1-1*,WIDE2-1:!4237.14N/07120.83W#PHG2360/Digi on the hill",
    "K1ABC-9>APDW16,WIDE1-1,WIDE2-2:=4903.50N/07201.75W-Test",
    "MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2",
    "W1AW-7>APOT30,W1XM-3*,WIDE2*:@092345z/5L!!<*e7>7P[Moving",
    "VE2ABC-5>APRS,RELAY,WIDE2-2:>Net control at the fire hall",
    "K2PUT-15>APRS,NA1RA-12,WIDE2*:/092345z4903.50N/07201.75W>088/036",
};

std::string kissStream(std::size_t& frames) {
  std::string stream;
  frames = 0;
  for (int round = 0; round < 125; ++round) {
    for (const std::string& line : kMix) {
      stream += pinplot::testing::kissFrame(pinplot::testing::ax25FrameFromMonitorLine(line));
      ++frames;
    }
  }
  // One frame in a hundred is no APRS: a connected-mode frame that is skipped.
  const std::string iFrame = pinplot::testing::ax25Frame({{"N0CALL"}, {"K1ABC", 1}}, "data", 0x00);
  for (int i = 0; i < 10; ++i) stream += pinplot::testing::kissFrame(iFrame);
  frames += 10;
  return stream;
}

class CountingSink final : public pinplot::KissLineSink {
 public:
  std::size_t lines = 0;
  std::size_t bytes = 0;
  std::size_t others = 0;
  void kissLine(int, std::string_view line) override {
    ++lines;
    bytes += line.size();
  }
  void kissFrameSkipped(int, Ax25Skip) override { ++others; }
  void kissOtherCommand(int, int) override { ++others; }
  void kissFrameDropped(pinplot::KissDrop) override { ++others; }
};

void reportFrames(benchmark::State& state, std::size_t framesPerIteration) {
  const auto frames = static_cast<double>(state.iterations() * framesPerIteration);
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

// A TCP connection: the stream arrives in blocks that cut frames anywhere.
void kissBytesToLinesInBlocks(benchmark::State& state) {
  std::size_t frames = 0;
  const std::string stream = kissStream(frames);
  pinplot::KissLineReader reader;
  CountingSink sink;
  constexpr std::size_t kBlock = 4096;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kBlock) {
      reader.feed(std::string_view(stream).substr(at, kBlock), sink);
    }
    benchmark::DoNotOptimize(sink.bytes);
  }
  if (sink.lines == 0) state.SkipWithError("no line came out");
  reportFrames(state, frames);
}
BENCHMARK(kissBytesToLinesInBlocks);

// A serial TNC read as each frame arrives: one frame a read.
void kissBytesToLinesFrameByFrame(benchmark::State& state) {
  std::vector<std::string> reads;
  for (const std::string& line : kMix) {
    reads.push_back(pinplot::testing::kissFrame(pinplot::testing::ax25FrameFromMonitorLine(line)));
  }
  pinplot::KissLineReader reader;
  CountingSink sink;
  for (auto _ : state) {
    for (const std::string& read : reads) reader.feed(read, sink);
    benchmark::DoNotOptimize(sink.bytes);
  }
  reportFrames(state, reads.size());
}
BENCHMARK(kissBytesToLinesFrameByFrame);

class FrameCounter final : public pinplot::KissSink {
 public:
  std::size_t frames = 0;
  std::size_t bytes = 0;
  void kissDataFrame(int, std::string_view ax25) override {
    ++frames;
    bytes += ax25.size();
  }
  void kissOtherCommand(int, int) override {}
  void kissFrameDropped(pinplot::KissDrop) override {}
};

// The deframer alone, on the stream in blocks.
void kissDeframingInBlocks(benchmark::State& state) {
  std::size_t frames = 0;
  const std::string stream = kissStream(frames);
  pinplot::KissDeframer deframer;
  FrameCounter counter;
  constexpr std::size_t kBlock = 4096;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kBlock) {
      deframer.feed(std::string_view(stream).substr(at, kBlock), counter);
    }
    benchmark::DoNotOptimize(counter.bytes);
  }
  reportFrames(state, frames);
}
BENCHMARK(kissDeframingInBlocks);

// The frame decoder alone, on frames already deframed.
void ax25FramesToLines(benchmark::State& state) {
  std::vector<std::string> frames;
  for (const std::string& line : kMix) frames.push_back(pinplot::testing::ax25FrameFromMonitorLine(line));
  std::string line;
  for (auto _ : state) {
    for (const std::string& frame : frames) {
      benchmark::DoNotOptimize(pinplot::ax25ToMonitorLine(frame, line));
      benchmark::DoNotOptimize(line.data());
    }
  }
  reportFrames(state, frames.size());
}
BENCHMARK(ax25FramesToLines);

// The mix's lines as a text TNC prints them, in the same order, with the skipped frames left out.
std::string textStream(std::size_t& lines) {
  std::string stream;
  lines = 0;
  for (int round = 0; round < 125; ++round) {
    for (const std::string& line : kMix) {
      stream += line + "\r\n";
      ++lines;
    }
  }
  return stream;
}

// A world whose slots take the mix's stations, so each report goes through tracking and the data
// file writer as it would in the field.
void classifyInBlocks(benchmark::State& state, const std::string& stream, bool kiss) {
  pinplot::testing::TestWorld world;
  pinplot::installIntakeHandlers(world.ctx);
  world.state.soundon.setValue(0);
  world.serial.open(1, "9600,n,8,1");
  if (kiss) world.state.comportkiss.setChecked(true);
  constexpr std::size_t kBlock = 4096;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kBlock) {
      world.serial.feed(stream.substr(at, kBlock));
      pinplot::MSComm1_OnComm(world.ctx, pinplot::kComEvReceive);
      world.pump.runPending();
    }
  }
  // Both streams carry the same reports: 125 rounds of the mix.
  const auto reports = static_cast<double>(state.iterations() * 125 * kMix.size());
  state.counters["reports/s"] = benchmark::Counter(reports, benchmark::Counter::kIsRate);
}

// From KISS bytes on the com port to classified lines.
void kissBytesToClassifiedLines(benchmark::State& state) {
  std::size_t frames = 0;
  const std::string stream = kissStream(frames);
  classifyInBlocks(state, stream, true);
  reportFrames(state, frames);
}
BENCHMARK(kissBytesToClassifiedLines)->Unit(benchmark::kMillisecond);

// The same reports from a text TNC: the reference a KISS report is held to.
void textBytesToClassifiedLines(benchmark::State& state) {
  std::size_t lines = 0;
  const std::string stream = textStream(lines);
  classifyInBlocks(state, stream, false);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
}
BENCHMARK(textBytesToClassifiedLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
