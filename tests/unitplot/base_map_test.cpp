// The base map's arithmetic (Web Mercator, the tile grid and its TMS rows, the level drawn, the
// tiles a view needs), its cache, and its choice and failures over the fake reader.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "support/test_world.h"
#include "unitplot/base_map.h"
#include "unitplot/lru_cache.h"
#include "unitplot/web_mercator.h"

namespace pinplot {
namespace {

using testing::FakeBaseMap;
using testing::WorldTest;

// One place on the grid at level z, which is 2 to the power z tiles wide and high.
struct TileCase {
  const char* fault;
  GeoPoint point;
  int z;
  int x, y;  // XYZ
  int row;   // as an MBTiles file stores it
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.fault; }

class TileGrid : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileGrid, FindsTheTileUnderAPointAndItsStoredRow) {
  const TileCase& c = GetParam();
  // The column comes with its fraction, the place within the tile; the cast cuts that off. For
  // longitude -122.68 at level 12, 57.32 / 360 * 4096 is about 652.2, so column 652.
  EXPECT_EQ(static_cast<int>(tileColumnOf(c.point.longitude, c.z)), c.x);
  EXPECT_EQ(static_cast<int>(tileRowOf(c.point.latitude, c.z)), c.y);
  // The stored row counts from the south: 4096 - 1 - 1465 gives 2630.
  EXPECT_EQ(tmsRow(c.z, c.y), c.row);
  EXPECT_EQ(tmsRow(c.z, c.row), c.y) << "the flip is its own inverse";
}

INSTANTIATE_TEST_SUITE_P(
    KnownPlaces, TileGrid,
    ::testing::Values(TileCase{"level 0 is one tile", {45.52, -122.68}, 0, 0, 0, 0},
                      TileCase{"Portland at level 12: rows count from the north, stored from the south",
                               {45.52, -122.68}, 12, 652, 1465, 2630},
                      TileCase{"the north-west quarter at level 1 is stored as the upper row", {10, -10}, 1, 0, 0, 1},
                      TileCase{"Sydney lies in the southern half", {-33.87, 151.21}, 4, 14, 9, 6},
                      TileCase{"just east of the date line is the last column", {-17.0, 179.9}, 3, 7, 4, 3}));

TEST(WebMercator, LatitudeRoundTripsAndTheWorldIsSquare) {
  for (const double latitude : {-80.0, -33.87, 0.0, 45.52, 84.9}) {
    EXPECT_NEAR(latitudeOfMercator(mercatorDegrees(latitude)), latitude, 1e-9) << latitude;
  }
  // The mercator value is scaled so that the edge of the square world is 180, the same number as
  // its eastern edge in longitude.
  EXPECT_NEAR(mercatorDegrees(kMercatorLimit), 180, 1e-6) << "the world's top is as far north as its east is east";
  // Without the clamp the value would grow without bound towards the pole.
  EXPECT_NEAR(mercatorDegrees(89.9), 180, 1e-6) << "beyond the square's edge it is clamped";
}

// A wanted level may be fractional, since the view's scale is free, while the levels a file holds
// are whole numbers. No level at all is the empty optional.
struct LevelCase {
  const char* fault;
  std::vector<int> levels;
  double wanted;
  std::optional<int> drawn;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.fault; }

class LevelChoice : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelChoice, DrawsTheNearestLevelHeld) {
  EXPECT_EQ(nearestLevel(GetParam().levels, GetParam().wanted), GetParam().drawn);
}

// The rule is plain distance. For 12.4 with 10 and 14 held, 2.4 stands against 1.6 and 14 wins;
// for 12.0 both are 2 away and the tie goes to the deeper level.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelChoice,
    ::testing::Values(LevelCase{"the exact level", {10, 11, 12}, 11.0, 11},
                      LevelCase{"a scale between two levels takes the nearer", {10, 11, 12}, 11.4, 11},
                      LevelCase{"and the deeper one past the half", {10, 11, 12}, 11.6, 12},
                      LevelCase{"a missing level: the nearest held", {10, 14}, 12.4, 14},
                      LevelCase{"as near both ways: the deeper, with more detail", {10, 14}, 12.0, 14},
                      LevelCase{"closer than the file goes: its deepest", {3, 5}, 18.0, 5},
                      LevelCase{"farther out than the file goes: its shallowest", {3, 5}, 0.5, 3},
                      LevelCase{"a file with no levels draws none", {}, 5.0, std::nullopt}));

// A Web Mercator view of 800 x 600 at the scale of level z, centred on the middle of a tile.
PlotProjection viewOnTile(int z, int x, int y) {
  const double across = static_cast<double>(tilesAcross(z));
  // The tile's middle is half a tile past its corner. For column 652 at level 12, 652.5 / 4096 *
  // 360 - 180 is about -122.651. Rows count down from the north, so the row's share is taken from
  // 0.5 before it is scaled to mercator degrees and turned back into a latitude.
  const GeoPoint centre{latitudeOfMercator((0.5 - (y + 0.5) / across) * 360), (x + 0.5) / across * 360 - 180};
  // Pixels per degree of longitude at which a tile of this level is drawn at its own size, about
  // 2912.7 at level 12.
  const double longitudeScale = kTilePixels * across / 360;
  // The projection takes its scale per degree of latitude, so the longitude scale is divided by
  // the cosine at the centre; the projection then arrives at the wanted longitude scale.
  return PlotProjection(centre, longitudeScale / std::cos(centre.latitude * std::numbers::pi / 180), 800, 600,
                        PlotKind::WebMercator);
}

TEST(TilesInView, PlacesTheTileUnderTheCentreAndItsNeighbours) {
  const PlotProjection view = viewOnTile(12, 652, 1465);
  EXPECT_NEAR(zoomForScale(view.pixelsPerLongitudeDegree()), 12, 1e-9);
  const std::vector<TilePlacement> tiles = tilesInView(view, 12, std::nullopt);
  ASSERT_FALSE(tiles.empty());
  bool centreSeen = false;
  for (const TilePlacement& t : tiles) {
    EXPECT_NEAR(t.size, 256, 1e-6);
    // The middle tile is centred on 400, 300, so its corner is at 272, 172 and its neighbours
    // follow in steps of 256.
    EXPECT_NEAR(t.left, 400 - 128 + (t.key.x - 652) * 256, 1e-6) << t.key.x;
    EXPECT_NEAR(t.top, 300 - 128 + (t.key.y - 1465) * 256, 1e-6) << t.key.y;
    centreSeen = centreSeen || (t.key.x == 652 && t.key.y == 1465);
  }
  EXPECT_TRUE(centreSeen);
  // Column 650 spans -240 to 16 and column 654 starts at 784, so both still show, while 655 would
  // start at 1040. Rows 1464 to 1466 start at -84, 172 and 428.
  EXPECT_EQ(tiles.size(), 5u * 3u) << "columns 650..654 meet 800 pixels, rows 1464..1466 meet 600";
}

TEST(TilesInView, AnotherLevelIsScaledToTheView) {
  const PlotProjection view = viewOnTile(12, 652, 1465);
  const std::vector<TilePlacement> coarser = tilesInView(view, 11, std::nullopt);
  ASSERT_FALSE(coarser.empty());
  // A tile one level up covers two by two of the view's own tiles, so it is drawn twice as large.
  EXPECT_NEAR(coarser.front().size, 512, 1e-6);
  for (const TilePlacement& t : coarser) {
    // Halving the numbers of the finer tiles gives these: columns 650 to 654 become 325 to 327,
    // rows 1464 to 1466 become 732 and 733.
    EXPECT_TRUE(t.key.x >= 325 && t.key.x <= 327 && (t.key.y == 732 || t.key.y == 733)) << t.key.x << "/" << t.key.y;
  }
  // At that size the view would need about 50 by 38 tiles, so the answer is none rather than
  // nearly two thousand.
  EXPECT_TRUE(tilesInView(view, 16, std::nullopt).empty()) << "16 pixels a tile: too small to read a screenful";
}

TEST(TilesInView, WrapsAcrossTheDateLineAndLeavesTheRestOfTheBoundsOut) {
  // Column 7 is the last of the eight at level 3, so the right part of the view lies beyond the
  // date line.
  const PlotProjection acrossDateLine = viewOnTile(3, 7, 3);
  bool wrapped = false;
  for (const TilePlacement& t : tilesInView(acrossDateLine, 3, std::nullopt)) {
    EXPECT_TRUE(tileExists(t.key));
    // Column 0 must be placed to the right of the middle, at 400 + 128, and not a world's width to
    // the left.
    wrapped = wrapped || (t.key.x == 0 && t.left > 400);
  }
  EXPECT_TRUE(wrapped) << "east of column 7 comes column 0 again";

  const PlotProjection view = viewOnTile(12, 652, 1465);
  // Given as west, south, east, north. The eastern edge falls just inside column 652, which ends
  // near -122.607.
  const GeoBounds bounds{-122.70, 45.50, -122.61, 45.60};  // the middle tile and those north and west of it
  for (const TilePlacement& t : tilesInView(view, 12, bounds)) {
    EXPECT_LE(t.key.x, 652) << "east of the bounds";
    // Rows grow southwards, so a larger number would lie below the bounds.
    EXPECT_LE(t.key.y, 1465) << "south of the bounds";
  }
  const ScreenBox box = boundsOnScreen(view, bounds);
  // Only the longitude decides x and only the latitude decides y, so the other coordinate of these
  // points is arbitrary.
  EXPECT_NEAR(box.right, view.toScreen({45.55, -122.61}).x, 1e-6);
  EXPECT_NEAR(box.bottom, view.toScreen({45.50, -122.65}).y, 1e-6);
  // The northern edge at 45.60 lies above the view, and the box is cut at the view's top.
  EXPECT_EQ(box.top, 0);
}

TEST(MercatorPlot, PansAndZoomsWithoutStretchingTheTiles) {
  PlotProjection view = viewOnTile(12, 652, 1465);
  const double longitudeScale = view.pixelsPerLongitudeDegree();
  const GeoPoint place{45.53, -122.66};
  const PlotPoint before = view.toScreen(place);
  // The centre moves to another latitude, where the cosine differs. The longitude scale has to be
  // held and the latitude scale follows, or the tiles would change size during a drag.
  view.panBy(30, -200);
  EXPECT_NEAR(view.pixelsPerLongitudeDegree(), longitudeScale, 1e-9) << "a drag north keeps the tile size";
  EXPECT_NEAR(view.toScreen(place).x, before.x + 30, 1e-6);
  EXPECT_NEAR(view.toScreen(place).y, before.y - 200, 1e-6);
  view.zoomAt({100, 100}, 2);
  // The anchor is read after the first zoom and checked after the second, so the fixed point is
  // tested from a view that is already zoomed and off centre.
  const GeoPoint anchor = view.toGeo({100, 100});
  view.zoomAt({100, 100}, 2);
  EXPECT_NEAR(view.toScreen(anchor).x, 100, 1e-6);
  EXPECT_NEAR(view.toScreen(anchor).y, 100, 1e-6);
  EXPECT_NEAR(view.pixelsPerLongitudeDegree(), longitudeScale * 4, 1e-6);
}

TEST(MercatorPlot, FitsEveryPointAndSwitchesKeepingTheScaleAtTheCentre) {
  const std::vector<GeoPoint> points{{45.45, -122.80}, {45.65, -122.50}, {45.50, -122.60}};
  const PlotProjection fitted = PlotProjection::fitting(points, 800, 600, 50, PlotKind::WebMercator);
  EXPECT_EQ(fitted.kind(), PlotKind::WebMercator);
  for (const GeoPoint& p : points) {
    const PlotPoint s = fitted.toScreen(p);
    // A margin of 50 leaves 50 to 750 across and 50 to 550 down; the extra thousandth allows for
    // rounding.
    EXPECT_TRUE(s.x >= 49.999 && s.x <= 750.001 && s.y >= 49.999 && s.y <= 550.001) << s.x << "," << s.y;
  }
  PlotProjection flat = PlotProjection::fitting(points, 800, 600, 50);
  const double metres = flat.metresPerPixel();
  const GeoPoint centre = flat.centre();
  flat.setKind(PlotKind::WebMercator);
  // In Web Mercator the metres per pixel vary with latitude, so a switch can keep the scale at one
  // place only, and that is the centre.
  EXPECT_NEAR(flat.metresPerPixel(), metres, 1e-9);
  EXPECT_NEAR(flat.toScreen(centre).x, 400, 1e-6);
  EXPECT_NEAR(flat.toScreen(centre).y, 300, 1e-6);
}

TEST(TileCache, DropsTheLeastRecentlyUsedWhenTheBytesRunOut) {
  LruCache<int, std::string> cache(300);
  cache.put(1, "one", 100);
  cache.put(2, "two", 100);
  cache.put(3, "three", 100);
  // A lookup counts as a use and moves the entry to the front, so the finds in these checks affect
  // what is dropped later.
  ASSERT_NE(cache.find(1), nullptr);  // 1 is now the most recently used
  cache.put(4, "four", 100);
  EXPECT_EQ(cache.find(2), nullptr) << "the least recently used goes first";
  EXPECT_NE(cache.find(1), nullptr);
  EXPECT_EQ(cache.cost(), 300u);
  // The new cost replaces the old 100. With 3 and 4 still held that makes 450, so 3 and then 4 are
  // dropped and 250 remains.
  cache.put(1, "one again", 250);
  EXPECT_EQ(*cache.find(1), "one again");
  EXPECT_LE(cache.cost(), 300u) << "a value put again counts once, at its new cost";
  // At 1000 against a bound of 300 nothing else can stay, but the new value itself is not refused.
  cache.put(5, "huge", 1000);
  EXPECT_EQ(cache.size(), 1u) << "a value past the bound is kept alone";
  EXPECT_NE(cache.find(5), nullptr);
}

class BaseMapChoice : public WorldTest {
 protected:
  BaseMapChoice() {
    // Writes a choice through to the configuration file, which the test of the start reads back.
    installSettingsSaver(ctx);
    map->metadata.levels = {12};
    map->tiles[{12, 652, 1465}] = "PNG of Portland";
    world.baseMaps.maps["/maps/portland.mbtiles"] = map;
  }
  BaseMap& shown() { return ctx.memos.of<BaseMap>(); }
  // Gives an empty text when no dialog was shown, so a missing message fails a comparison instead
  // of reading the back of an empty vector.
  std::string lastMessage() { return world.dialogs.shown.empty() ? "" : world.dialogs.shown.back().prompt; }

  // Shared with the reader's list, so a test can change the map's behaviour after it has been
  // opened.
  std::shared_ptr<FakeBaseMap> map = std::make_shared<FakeBaseMap>();
};

TEST_F(BaseMapChoice, AChosenMapIsOpenedSavedAndServedInXyzNumbers) {
  ASSERT_TRUE(chooseBaseMap(ctx, "/maps/portland.mbtiles"));
  EXPECT_EQ(shown().path(), "/maps/portland.mbtiles");
  EXPECT_EQ(state.basemap, "/maps/portland.mbtiles");
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1465), "PNG of Portland");
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1466), std::nullopt) << "a tile the file lacks";
  // Level 12 has columns 0 to 4095, so 4096 is the first one past the edge.
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 4096, 0), std::nullopt) << "outside the grid: never asked of the file";
  EXPECT_EQ(baseMapTileBytes(ctx, -1, 0, 0), std::nullopt);
  clearBaseMap(ctx);
  EXPECT_EQ(shown().file(), nullptr);
  EXPECT_EQ(state.basemap, "");
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1465), std::nullopt);
  // Neither a tile that is not there nor clearing the map is a failure to bother the operator
  // with.
  EXPECT_TRUE(world.dialogs.shown.empty());
}

TEST_F(BaseMapChoice, AFileThatCannotBeUsedIsToldAndChangesNothing) {
  ASSERT_TRUE(chooseBaseMap(ctx, "/maps/portland.mbtiles"));
  // Taken before the failing choice, to show that the open map was not even replaced by itself.
  const std::uint64_t revision = shown().revision();
  EXPECT_FALSE(chooseBaseMap(ctx, "/maps/notes.txt"));
  EXPECT_EQ(lastMessage(),
            "The base map /maps/notes.txt is not an MBTiles file.\rThe Unit Plot goes on without a base map.");
  EXPECT_EQ(world.dialogs.shown.back().title, "PINPLOT - Base map");
  EXPECT_EQ(state.basemap, "/maps/portland.mbtiles") << "the saved choice stays";
  EXPECT_EQ(shown().revision(), revision) << "the map shown before stays";
}

TEST_F(BaseMapChoice, AMapThatChangesOrFailsWhileOpenIsDroppedButStaysSaved) {
  ASSERT_TRUE(chooseBaseMap(ctx, "/maps/portland.mbtiles"));
  EXPECT_EQ(baseMapChange(ctx), std::nullopt);
  map->changed = true;
  EXPECT_EQ(baseMapChange(ctx), "The base map /maps/portland.mbtiles was changed while open.");
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1465), std::nullopt);
  EXPECT_EQ(shown().file(), nullptr);
  EXPECT_NE(lastMessage().find("was changed while open"), std::string::npos);
  EXPECT_EQ(state.basemap, "/maps/portland.mbtiles");

  // Reset so that the map can be opened again and the next failure comes from reading a tile
  // alone.
  map->changed = false;
  map->readFailure = "The base map /maps/portland.mbtiles cannot be read: disk I/O error.";
  // Opening succeeds, because the prepared failure shows up only when a tile is read.
  ASSERT_TRUE(chooseBaseMap(ctx, "/maps/portland.mbtiles"));
  EXPECT_EQ(baseMapTileBytes(ctx, 12, 652, 1465), std::nullopt);
  EXPECT_EQ(shown().file(), nullptr);
  EXPECT_NE(lastMessage().find("disk I/O error"), std::string::npos);
}

TEST_F(BaseMapChoice, TheStartOpensTheGivenFileOrElseTheSavedOne) {
  state.basemap = "/maps/gone.mbtiles";
  // An empty argument means that no file was given, so the saved path is tried.
  openBaseMapAtStart(ctx, "");
  EXPECT_EQ(world.baseMaps.opened, std::vector<std::string>{"/maps/gone.mbtiles"});
  EXPECT_EQ(shown().file(), nullptr);
  EXPECT_EQ(state.basemap, "/maps/gone.mbtiles") << "a saved map that fails stays saved";
  EXPECT_EQ(world.dialogs.shown.size(), 1u);

  openBaseMapAtStart(ctx, "/maps/portland.mbtiles");
  EXPECT_NE(shown().file(), nullptr);
  EXPECT_NE(world.file(kConfigFileName).find("\"BASEMAP\",\"/maps/portland.mbtiles\"\r\n"), std::string::npos)
      << "the command line chooses as the operator does, and the choice is saved";
}

}  // namespace
}  // namespace pinplot
