// The base map drawn under the Unit Plot from MBTiles files the tests make: the right tile under a
// known place at two scales, a level the file lacks, the map's bounds, the units over the tiles,
// and files that cannot be used or change while open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>

#include "config/settings.h"
#include "platform/sqlite/sqlite_mbtiles_file.h"
#include "platform/qt/mbtiles_maker.h"
#include "platform/qt/qt_test_app.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_internal.h"
#include "unitplot/base_map.h"
#include "unitplot/qt/unit_plot_window.h"

namespace pinplot {
namespace {

using testing::MbtilesContent;
using testing::qtTestApp;
using testing::tileColour;
using testing::tilesAround;

namespace fs = std::filesystem;

constexpr GeoPoint kPortland{45.52, -122.68};
const QColor kPlainBackground(250, 250, 246);

// Compares red, green and blue separately and ignores alpha. A channel passes when it lies within
// the tolerance, so drawing over or scaling a tile may shift a shade slightly without failing a
// test.
bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Web Mercator view of the canvas's size centred on `centre` at the scale of level `zoom`.
PlotProjection viewAt(GeoPoint centre, double zoom) {
  // Pixels per degree of longitude: the world is 2^zoom tiles wide and 360 degrees round, and a
  // fractional zoom gives a scale between two levels.
  const double longitudeScale = kTilePixels * std::pow(2.0, zoom) / 360;
  // Mercator stretches a degree of latitude by 1/cos(latitude) against a degree of longitude,
  // about 1.43 at Portland's 45.52, hence the division.
  return PlotProjection(centre, longitudeScale / std::cos(centre.latitude * std::numbers::pi / 180), 800, 600,
                        PlotKind::WebMercator);
}

// A place well inside a tile of level 12, away from its number and border.
GeoPoint insideTile(int x, int y) {
  const double across = static_cast<double>(tilesAcross(12));
  // The point lies 0.7 of the way across and down the tile. Rows count from the north, so y is
  // subtracted from the middle of the map. For 652, 1465 this gives about 45.478, -122.634, which
  // at level 10 is 163.175, 366.425, so it also keeps off the borders of the larger tile.
  return {latitudeOfMercator((0.5 - (y + 0.7) / across) * 360), (x + 0.7) / across * 360 - 180};
}

TileKey tileUnder(GeoPoint place, int z) {
  return {z, static_cast<int>(tileColumnOf(place.longitude, z)), static_cast<int>(tileRowOf(place.latitude, z))};
}

class BaseMapView : public testing::TrackingTest {
 protected:
  BaseMapView() {
    // Puts the real SQLite reader into the test platform, so the files written by makeFile are
    // opened as databases. This must come before a test chooses a base map.
    world.platform.use(reader);
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
  }

  std::string makeFile(const std::string& name, const MbtilesContent& content) {
    const std::string path = (world.root / name).string();
    testing::writeMbtiles(path, content);
    return path;
  }

  // Levels 10 and 12 around Portland, none of 11.
  std::string portlandFile(std::vector<std::pair<std::string, std::string>> metadata = {{"format", "png"}}) {
    MbtilesContent content;
    content.metadata = std::move(metadata);
    // Added after the caller's metadata, so a file with its own bounds still carries the
    // attribution that the canvas shows in its corner.
    content.metadata.push_back({"attribution", "Test tiles"});
    content.tiles = tilesAround(kPortland.latitude, kPortland.longitude, 12, 3);
    for (const TileKey& key : tilesAround(kPortland.latitude, kPortland.longitude, 10, 1)) content.tiles.push_back(key);
    return makeFile("portland.mbtiles", content);
  }

  // Reads the place through the canvas's current projection, so the picture must come from the
  // view shown last. After another pictureAt an older picture would be read at the wrong pixel.
  QColor pixelAt(const QImage& picture, GeoPoint place) {
    const PlotPoint p = window.canvas().projection().toScreen(place);
    return picture.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  QImage pictureAt(GeoPoint centre, double zoom) {
    window.canvas().showView(viewAt(centre, zoom));
    return window.canvas().picture();
  }

  // Members are built in the order they are declared: the QApplication has to exist before the
  // window, because Qt allows no widget without one.
  QApplication& app = qtTestApp();
  SqliteMbtilesFiles reader;
  UnitPlotWindow window{ctx};
};

TEST_F(BaseMapView, DrawsTheTileUnderAPlaceAtTwoLevelsWithTheUnitsOverIt) {
  slot(1).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.515", "-122.67");
  window.chooseBaseMapFile(portlandFile());
  // A file that cannot be used is reported in a dialog. The prompt is read only when the assertion
  // fails, and then the list is not empty.
  ASSERT_TRUE(world.dialogs.shown.empty()) << world.dialogs.shown.front().prompt;
  const GeoPoint place = insideTile(652, 1465);
  // One place, two tiles: 652, 1465 at level 12 and 163, 366 at level 10. Drawing from the wrong
  // level would show the other tile's colour.
  for (const int z : {12, 10}) {
    const QImage picture = pictureAt(kPortland, z);
    EXPECT_EQ(window.canvas().projection().kind(), PlotKind::WebMercator);
    const QColor expected = tileColour(tileUnder(place, z));
    EXPECT_TRUE(near(pixelAt(picture, place), expected)) << "level " << z << ": " << pixelAt(picture, place).name().toStdString();
    // The slot colour is packed as 0xRRGGBB; the shifts bind tighter than the masks, so no
    // brackets are needed.
    EXPECT_TRUE(near(pixelAt(picture, {45.515, -122.67}), QColor(slotColour(1) >> 16 & 0xFF, slotColour(1) >> 8 & 0xFF,
                                                                   slotColour(1) & 0xFF)))
        << "the unit's marker is drawn over the tiles";
  }
  const QImage picture = pictureAt(kPortland, 12);
  const int right = picture.width() - 5, bottom = picture.height() - 5;
  EXPECT_GT(picture.pixelColor(right, bottom).red(), 180) << "the attribution's light box sits in the corner, over the tiles";
  // The counterpart of the check above: 50 pixels higher the picture is darker, so the brightness
  // in the corner comes from the box and not from the tiles.
  EXPECT_LT(picture.pixelColor(right, bottom - 50).red(), 180);
}

TEST_F(BaseMapView, ALevelTheFileLacksIsScaledFromTheNearestAndTheBoundsStayBlank) {
  // MBTiles gives bounds as west, south, east, north, so the map ends at -122.60 in the east.
  window.chooseBaseMapFile(portlandFile({{"format", "png"}, {"bounds", "-122.75,45.45,-122.60,45.60"}}));
  const GeoPoint place = insideTile(652, 1465);
  // The distances are 0.8 to level 10 and 1.2 to level 12. The view is centred on the place, so
  // the pixel read is in the middle of the canvas.
  const QImage level11 = pictureAt(place, 10.8);  // level 11 is missing: 10 lies nearer than 12
  EXPECT_TRUE(near(pixelAt(level11, place), tileColour(tileUnder(place, 10))));
  const QImage level13 = pictureAt(place, 13.4);  // past the deepest level: 12, enlarged
  EXPECT_TRUE(near(pixelAt(level13, place), tileColour(tileUnder(place, 12))));

  const QImage wide = pictureAt(kPortland, 12);
  const GeoPoint eastOfBounds{45.52, -122.55};  // a tile of the file, but outside its bounds
  // The place falls in column 653 and the file reaches 655, so a blank pixel below is the work of
  // the bounds and not of a lacking tile.
  ASSERT_TRUE(tileUnder(eastOfBounds, 12).x <= 652 + 3);
  EXPECT_TRUE(near(pixelAt(wide, eastOfBounds), kPlainBackground)) << pixelAt(wide, eastOfBounds).name().toStdString();
  const GeoPoint inside{45.55, -122.70};
  EXPECT_TRUE(near(pixelAt(wide, inside), tileColour(tileUnder(inside, 12))));
}

TEST_F(BaseMapView, TheFileIsNeverWrittenAndClosingGoesBackToThePlainPlot) {
  const std::string path = portlandFile();
  const std::string before = slurp(path);
  const auto modified = fs::last_write_time(path);
  window.chooseBaseMapFile(path);
  // Covers a level the file has, the gap at 11, and a scale past the deepest level, so each way of
  // reading tiles runs before the file is compared.
  for (const double zoom : {10.0, 11.0, 12.0, 13.0}) pictureAt(kPortland, zoom);
  // A PNG starts with the byte 0x89 followed by the letters PNG, so the comparison skips the first
  // byte.
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1465).value_or("").substr(1, 3), "PNG");
  window.chooseBaseMapFile("");
  EXPECT_EQ(window.canvas().projection().kind(), PlotKind::Equirectangular);
  // Compared after closing, so that a write made on close would be noticed too.
  EXPECT_EQ(slurp(path), before);
  EXPECT_EQ(fs::last_write_time(path), modified);
  // SQLite puts its rollback journal, write-ahead log and shared memory beside the database under
  // these suffixes; one left here would mean the file was not opened purely for reading.
  for (const char* companion : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path + companion)) << companion;
}

enum class Made { Text, CorruptSqlite, ByTheMaker };

// The fields tilesTable and format count only for ByTheMaker; the other two kinds are written as
// raw bytes. The field told is a part of the message expected.
struct UnusableCase {
  const char* fault;
  Made made;
  bool tilesTable;
  const char* format;
  const char* told;
};

// GoogleTest finds this by the argument's type and names the case in its output instead of dumping
// the bytes of the struct.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.fault; }

// BaseMapView is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The leading colons are needed because pinplot
// has a testing namespace of its own.
class UnusableBaseMap : public BaseMapView, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableBaseMap, IsToldAndThePlotCarriesOnWithoutIt) {
  const UnusableCase& c = GetParam();
  // A good map is opened first, so the test can see that a refused file leaves it chosen.
  window.chooseBaseMapFile(portlandFile());
  std::string path;
  if (c.made != Made::ByTheMaker) {
    path = (world.root / "bad.mbtiles").string();
    // The length is given because the SQLite header is 16 bytes including its final zero, which a
    // plain C string would drop.
    const std::string header = c.made == Made::Text ? "not a database at all\n" : std::string("SQLite format 3\0", 16);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the window opens it.
    std::ofstream(path, std::ios::binary) << header << std::string(4096, '\x5a');
  } else {
    MbtilesContent content;
    content.metadata = {{"format", c.format}};
    content.tilesTable = c.tilesTable;
    if (c.tilesTable) content.tiles = {{0, 0, 0}};
    path = makeFile("bad.mbtiles", content);
  }
  // Taken after the good file was chosen, so a difference later could only come from the refused
  // one.
  const std::string saved = world.file(kConfigFileName);
  window.chooseBaseMapFile(path);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_NE(world.dialogs.shown[0].prompt.find(c.told), std::string::npos) << world.dialogs.shown[0].prompt;
  EXPECT_NE(world.dialogs.shown[0].prompt.find(path), std::string::npos);
  EXPECT_EQ(state.basemap, (world.root / "portland.mbtiles").string()) << "nothing else changes";
  EXPECT_EQ(world.file(kConfigFileName), saved);

  // Second round, now with no map open to fall back on: the refused file must leave the plot in
  // its plain projection and no file held.
  clearBaseMap(ctx);
  world.dialogs.shown.clear();
  window.chooseBaseMapFile(path);
  window.canvas().fitAll();
  EXPECT_EQ(window.canvas().projection().kind(), PlotKind::Equirectangular) << "no base map to project for";
  EXPECT_EQ(ctx.memos.of<BaseMap>().file(), nullptr);
}

// Each case gets past the check that stopped the one before: no SQLite header, a header with
// unreadable content, a readable database without the table, then a table whose format is not a
// picture. The different messages show which check refused it.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableBaseMap,
    ::testing::Values(UnusableCase{"a text file", Made::Text, true, "png", "is not an SQLite file"},
                      UnusableCase{"a corrupt file behind an SQLite header", Made::CorruptSqlite, true, "png",
                                   "is not a readable MBTiles file"},
                      UnusableCase{"an SQLite file with no tiles table", Made::ByTheMaker, false, "png",
                                   "has no tiles table"},
                      UnusableCase{"vector tiles", Made::ByTheMaker, true, "pbf", "holds vector tiles (pbf)"}));

TEST_F(BaseMapView, AFileChangedWhileOpenIsDroppedWithAMessage) {
  const std::string path = portlandFile();
  window.chooseBaseMapFile(path);
  pictureAt(kPortland, 12);
  // Appending changes the file behind the open reader; the temporary stream closes at once, so the
  // change is on disk before events are served.
  std::ofstream(path, std::ios::binary | std::ios::app) << "written by another program";
  // The change is noticed while events run, so the test waits for the message. It must be an
  // ASSERT, as the next line reads the first dialog.
  ASSERT_TRUE(testing::serveEventsUntil([&] { return !world.dialogs.shown.empty(); }));
  EXPECT_NE(world.dialogs.shown[0].prompt.find("was changed while open"), std::string::npos);
  EXPECT_EQ(ctx.memos.of<BaseMap>().file(), nullptr);
  EXPECT_EQ(state.basemap, path) << "the choice stays saved for the next start";
  const QImage picture = window.canvas().picture();
  // The wider tolerance accepts red down to 210, so a faint mark of the plain plot at this pixel
  // does not fail the test.
  EXPECT_TRUE(near(picture.pixelColor(401, 150), kPlainBackground, 40)) << "no tile is drawn any more";
}

}  // namespace
}  // namespace pinplot
