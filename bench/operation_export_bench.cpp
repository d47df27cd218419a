// The operation of a week: 8 units reporting every 10 s for 7 days (483,840 track points), 2,000
// messages in and out with their acknowledgements, and the activities of a long search. Measured:
// reading the record at start, each log as PDF and CSV, every unit's track as GPX and KML, and the
// replay's picture at moments across the week (the units at that moment and the Unit Plot drawn).
//   QT_QPA_PLATFORM=offscreen build/bin/pinplot_operation_export_bench
// With "--write-operation DIR" it only writes that operation's record and settings into DIR, for
// bench/operation_export.sh, which times the real "pinplot export" commands and their peak memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "operation/operation.h"
#include "operation/operation_log.h"
#include "operation/operation_logs.h"
#include "operation/replay.h"
#include "platform/qt/qt_form_printer.h"
#include "support/test_world.h"
#include "unitplot/qt/unit_plot_window.h"
#include "window/station_slot.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// Every moment in the record is a whole number of seconds counted from this one, so the same week
// is built whatever the clock says.
constexpr std::int64_t kStart = 1797343200;  // 2026-12-15 14:00 UTC
constexpr std::int64_t kWeek = 7 * 86400;
constexpr int kUnits = 8;
constexpr int kMessages = 2000;

const char* kTexts[] = {"Need water at the trailhead", "Copy, standing by", "Team at the bridge, all well",
                        "Found tracks leading east toward the creek, following them with two dogs and a medic",
                        "Returning to base for a change of batteries", "Status report: all members accounted for"};

// Walks the week in steps of 10 s and adds points, messages and activities on the way: 60,480
// steps of 8 units make the 483,840 points. The fixed seed makes one build produce the same record
// on each run, so its figures can be compared.
OperationRecord weekOfOperation() {
  OperationRecord record;
  std::mt19937 random(41);
  std::normal_distribution<double> step(0, 0.00008);
  // Units count from 1, so the vector has one element more and index 0 stays unused.
  std::vector<GeoPoint> at(kUnits + 1);
  for (int n = 1; n <= kUnits; ++n) {
    at[n] = {45.4 + 0.02 * n, -122.7 + 0.015 * n};
    record.activities.push_back({kStart, n, Activity::Assigned, "KF7U" + std::string(1, 'A' + n - 1) + "-9",
                                 "Team " + std::to_string(n), ""});
  }
  // 604800 / 2000 is 302, rounded down to 300. The loop sees only multiples of 10, so an interval
  // of 302 would match just every 1510 s and give about 400 messages.
  const std::int64_t messageEvery = kWeek / kMessages / 10 * 10;  // on a report's time
  for (std::int64_t t = kStart; t < kStart + kWeek; t += 10) {
    for (int n = 1; n <= kUnits; ++n) {
      // A random walk: each report moves the unit from its last position by about 9 m (one
      // standard deviation) in latitude.
      at[n].latitude += step(random);
      at[n].longitude += step(random);
      // The unit number is added to the time, so the eight reports of a step fall on separate
      // seconds, t + 1 to t + 8, and the points stay in time order.
      record.points.push_back({t + n, n, at[n]});
    }
    // The week has 2016 slots of 300 s; the size check ends the messages at 2000.
    if ((t - kStart) % messageEvery == 0 && record.messages.size() < kMessages) {
      const int n = 1 + static_cast<int>(record.messages.size() % kUnits);
      // Units and directions both follow the message count, and kUnits is even, so units 1, 3, 5
      // and 7 only have received messages and units 2, 4, 6 and 8 only sent ones.
      const bool in = record.messages.size() % 2 == 0;
      const std::string unit = "KF7U" + std::string(1, 'A' + n - 1) + "-9";
      record.messages.push_back({t + 5, n, in ? MessageEventKind::Received : MessageEventKind::Sent, false,
                                 in ? unit : "KF7XYZ", in ? "KF7XYZ" : unit,
                                 std::to_string(record.messages.size() % 100),
                                 kTexts[record.messages.size() % std::size(kTexts)], record.messages.size() + 1});
    }
    // Every six hours except at the start: 27 times, moving on one unit each time, from unit 2.
    if ((t - kStart) % 21600 == 0 && t > kStart) {
      const int n = 1 + static_cast<int>((t - kStart) / 21600 % kUnits);
      record.activities.push_back({t, n, Activity::Overdue, "", "", ""});
      record.activities.push_back({t + 600, n, Activity::Back, "", "", ""});
      // Once a day, six times in all, for units 5 and 1 in turn. These entries are appended after
      // the Back entry of t + 600 although this one is at t + 60, so the activities are not in
      // time order.
      if ((t - kStart) % 86400 == 0) record.activities.push_back({t + 60, n, Activity::EmergencyRaised, "", "", ""});
      if ((t - kStart) % 86400 == 0) record.activities.push_back({t + 1800, n, Activity::EmergencyCleared, "", "", ""});
    }
  }
  return record;
}

void writeSettings(const fs::path& dir) {
  // Binary mode keeps the \r\n line ends as written. The stream does not create the directory, so
  // it must exist before the call.
  std::ofstream(dir / "pinplot.cfg", std::ios::binary)
      << "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n0\r\n\r\n"
         "\r\n\r\n\r\n\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n60\r\n\r\nNEW_CONFIG_FORMAT_BELOW\r\n"
         "\"OPERATIONNAME\",\"Week-long search\"\r\n\"NETNAME\",\"Search net\"\r\n"
         "\"OPERATORNAME\",\"Jane Doe\"\r\n\"OPERATORCALL\",\"KF7XYZ\"\r\n";
}

// One world holding the week's record, read once for all the benchmarks.
struct Week {
  Week() {
    const OperationRecord record = weekOfOperation();
    text = operationRecordText(record);
    world.writeFile(kOperationRecordFile, text);
    world.state.operationname = "Week-long search";
    world.state.operatorname = "Jane Doe";
    world.state.operatorcall = "KF7XYZ";
    world.platform.use(printer);
  }
  testing::TestWorld world;
  QtFormPrinter printer;
  std::string text;
};

// Built at the first call, which comes from a benchmark and so after main has made the
// QApplication. It is never deleted, so no destructor of the world or the printer runs after the
// application has gone.
Week& week() {
  static Week* held = new Week;
  return *held;
}

// Parses the text held in memory, so no disk access is timed.
void BM_ReadRecord(benchmark::State& state) {
  const std::string& text = week().text;
  std::size_t points = 0;
  for (auto _ : state) points = readOperationRecord(text).points.size();
  state.counters["points"] = static_cast<double>(points);
  state.counters["record_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state, OperationExport what, const char* name) {
  Week& w = week();
  Context& ctx = w.world.ctx;
  // Asked for once before the timed loop, so that work done only at the first request stays out of
  // the figures.
  operationLogOf(ctx).record(ctx);
  const std::string path = (w.world.root / name).string();
  for (auto _ : state) exportOperation(ctx, what, path, TrackScope::WholeOperation);
  std::uintmax_t bytes = 0;
  // The tracks go to a directory of files, the logs to a single file; the size is taken once,
  // after the last export.
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::directory_iterator(path)) bytes += entry.file_size();
  } else {
    bytes = fs::file_size(path);
  }
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
// The PDF and CSV runs of a log pass the same export kind and differ only in the file name's
// extension.
BENCHMARK_CAPTURE(BM_Export, ics309_pdf, OperationExport::Ics309, "ics309.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, ics309_csv, OperationExport::Ics309, "ics309.csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, ics214_pdf, OperationExport::Ics214, "ics214.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, ics214_csv, OperationExport::Ics214, "ics214.csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, tracks_gpx_kml, OperationExport::Tracks, "tracks")->Unit(benchmark::kMillisecond);

// The slider moved to a moment (per cent of the week): the units then, and the whole plot drawn.
void BM_ReplayRedraw(benchmark::State& state) {
  Week& w = week();
  Context& ctx = w.world.ctx;
  UnitPlotCanvas canvas(ctx);
  canvas.resize(1200, 800);
  const OperationReplay& replay = currentReplay(ctx);
  // Multiplied before it is divided, as whole numbers: for a span of 604,800 s, 25 per cent gives
  // 151,200, while 25 / 100 first would give 0.
  const std::int64_t at = replay.first() + (replay.last() - replay.first()) * state.range(0) / 100;
  canvas.showUnitsFrom([&replay] { return replay.at(replay.last()); });  // the view of the whole week
  canvas.showUnitsFrom([&replay, at] { return replay.at(at); });
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // The painter lives for one iteration, so its start and end are timed too, and it has let go
    // of the image before the next one begins on it.
    QPainter painter(&image);
    canvas.drawPlot(painter);
  }
  state.counters["points_drawn"] = [&] {
    double n = 0;
    for (const PlottedUnit& u : replay.at(at)) n += static_cast<double>(u.track.size());
    return n;
  }();
}
BENCHMARK(BM_ReplayRedraw)->Arg(1)->Arg(25)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

// Times building the replay from a record already in memory; the temporary is destroyed in the
// same iteration, so that counts as well.
void BM_ReplayIndex(benchmark::State& state) {
  Week& w = week();
  const OperationRecord& record = operationLogOf(w.world.ctx).record(w.world.ctx);
  for (auto _ : state) benchmark::DoNotOptimize(OperationReplay(record).last());
}
BENCHMARK(BM_ReplayIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pinplot

// Replaces the library's ready-made main because the canvas is a Qt widget and needs a
// QApplication that outlives the benchmarks. The writing mode returns before any of that is set
// up.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-operation") {
    const std::filesystem::path dir(argv[2]);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / pinplot::kOperationRecordFile, std::ios::binary)
        << pinplot::operationRecordText(pinplot::weekOfOperation());
    pinplot::writeSettings(dir);
    return 0;
  }
  // Qt chooses its platform when the application is constructed, so this has to come first. A
  // value already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Takes argc by reference and removes the options Qt knows, leaving the rest for the benchmark
  // library.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
