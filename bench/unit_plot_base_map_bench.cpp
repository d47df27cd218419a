// The Unit Plot over a base map, drawn whole at 1920 x 1080: eight units with long tracks over an
// MBTiles file of PNG tiles (levels 11 to 13 around Portland) made at the start.
//   build/bin/pinplot_unit_plot_base_map_bench
// Cold: every tile read from the file and decoded again for each picture (the cache emptied
// first), as on the first picture after a jump. Warm: the picture dragged a little each time,
// the tiles taken from the cache, as while panning. The argument is the view's zoom in tenths:
// 120 draws level 12 at its own size, 124 draws it enlarged (as between wheel steps).
// Counter: frames_s, pictures a second; smooth panning and zooming wants 30 or more warm.
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "platform/sqlite/sqlite_mbtiles_file.h"
#include "platform/qt/mbtiles_maker.h"
#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "tracking/units.h"
#include "unitplot/base_map.h"
#include "unitplot/qt/unit_plot_window.h"

namespace {

namespace fs = std::filesystem;
using namespace pinplot;

constexpr GeoPoint kPortland{45.52, -122.68};
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTrackPoints = 2000;

std::string makeBaseMap() {
  const fs::path path = fs::temp_directory_path() / ("pinplot-bench-" + std::to_string(::getpid()) + ".mbtiles");
  fs::remove(path);
  pinplot::testing::MbtilesContent content;
  content.metadata.push_back({"attribution", "Generated tiles"});
  for (const auto& [z, radius] : {std::pair{11, 3}, std::pair{12, 5}, std::pair{13, 7}}) {
    for (const TileKey& key : pinplot::testing::tilesAround(kPortland.latitude, kPortland.longitude, z, radius)) {
      content.tiles.push_back(key);
    }
  }
  pinplot::testing::writeMbtiles(path.string(), content);
  return path.string();
}

// Eight units wandering around the centre.
void addUnits(Context& ctx) {
  Units& units = unitsOf(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    units.setCallsign(n, "UNIT" + std::to_string(n));
    for (int i = 0; i < kTrackPoints; ++i) {
      const double angle = i * 0.01 + n;
      units.addTrackPoint(n, {{kPortland.latitude + 0.02 * std::sin(angle * 1.3) + 0.002 * n,
                               kPortland.longitude + 0.03 * std::cos(angle) - 0.002 * n},
                              i});
    }
  }
}

PlotProjection viewAt(double zoom) {
  const double longitudeScale = kTilePixels * std::pow(2.0, zoom) / 360;
  return PlotProjection(kPortland, longitudeScale / std::cos(kPortland.latitude * std::numbers::pi / 180), kWidth,
                        kHeight, PlotKind::WebMercator);
}

struct Scene {
  Scene() {
    world.platform.use(reader);
    addUnits(world.ctx);
    canvas.resize(kWidth, kHeight);
    if (!chooseBaseMap(world.ctx, file)) throw std::runtime_error("the generated base map did not open");
  }
  ~Scene() { fs::remove(file); }

  void draw() {
    QPainter painter(&image);
    canvas.drawPlot(painter);
  }

  QApplication& app = pinplot::testing::qtTestApp();  // first: the tiles are drawn with its fonts
  pinplot::testing::TestWorld world;
  SqliteMbtilesFiles reader;
  std::string file = makeBaseMap();
  UnitPlotCanvas canvas{world.ctx};
  QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

Scene& scene() {
  static Scene* s = new Scene;
  return *s;
}

void framesPerSecond(benchmark::State& state) {
  state.counters["frames_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BaseMapColdCache(benchmark::State& state) {
  Scene& s = scene();
  s.canvas.showView(viewAt(static_cast<double>(state.range(0)) / 10));
  for (auto _ : state) {
    s.canvas.forgetTiles();
    s.draw();
  }
  framesPerSecond(state);
}

void BM_BaseMapWarmCache(benchmark::State& state) {
  Scene& s = scene();
  PlotProjection view = viewAt(static_cast<double>(state.range(0)) / 10);
  s.canvas.showView(view);
  s.draw();
  int step = 0;
  for (auto _ : state) {
    const double dx = (step++ % 2 == 0) ? 7 : -7;  // dragged back and forth over the same tiles
    view.panBy(dx, -dx / 2);
    s.canvas.showView(view);
    s.draw();
  }
  framesPerSecond(state);
}

BENCHMARK(BM_BaseMapColdCache)->Arg(120)->Arg(124)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapWarmCache)->Arg(120)->Arg(124)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
