// The MBTiles reader over Qt SQL against files the test makes with SQLite: the metadata, a tile
// asked for in XYZ numbers found under its TMS row, the files it refuses, and a change on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/mbtiles_file.h"
#include "platform/qt/mbtiles_maker.h"
#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::MbtilesContent;

class MbtilesReader : public ::testing::Test {
 protected:
  // Qt's SQL drivers need an application object, so it is created here, before any test opens a
  // file.
  MbtilesReader() {
    testing::qtTestApp();
    fs::create_directories(dir);
  }
  ~MbtilesReader() override { fs::remove_all(dir); }

  // Uses the same path each time, so a test that makes a second file removes the first one
  // beforehand.
  std::string make(const MbtilesContent& content) {
    const std::string path = (dir / "map.mbtiles").string();
    testing::writeMbtiles(path, content);
    return path;
  }

  // "opened" contains none of the phrases the tests look for, so a file that is wrongly accepted
  // fails the check.
  std::string refusalOf(const std::string& path) {
    try {
      reader.open(path);
    } catch (const BaseMapError& error) {
      return error.what();
    }
    return "opened";
  }

  // The process number keeps test programs that run side by side out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("pinplot-mbtiles-" + std::to_string(::getpid()));
  QtMbtilesFiles reader;
};

// The metadata is untidy on purpose: the bounds have a space after some commas, and "PNG" must
// come back as "png". The levels list holds 2 and 12, those that have tiles, and not the whole
// range between minzoom and maxzoom.
TEST_F(MbtilesReader, ReadsTheMetadataAndEachTileUnderItsFlippedRow) {
  MbtilesContent content;
  content.metadata = {{"name", "Portland streets"}, {"bounds", "-122.80, 45.40,-122.50,45.65"},
                      {"minzoom", "2"},            {"maxzoom", "12"},
                      {"format", "PNG"},           {"attribution", "\xC2\xA9 Test contributors"}};
  // MBTiles counts rows from the south, so row y is stored as 2^z - 1 - y. On level 2, row 1 is
  // stored as 2 and row 2 as 1; on level 12, row 1465 is stored as 2630.
  content.tiles = {{12, 652, 1465}, {12, 652, 1466}, {2, 0, 1}, {2, 0, 2}};
  const std::unique_ptr<BaseMapFile> map = reader.open(make(content));
  const BaseMapMetadata& m = map->metadata();
  EXPECT_EQ(m.name, "Portland streets");
  EXPECT_EQ(m.format, "png");
  EXPECT_EQ(m.attribution, "\xC2\xA9 Test contributors");
  ASSERT_TRUE(m.bounds.has_value());
  EXPECT_DOUBLE_EQ(m.bounds->west, -122.80);
  EXPECT_DOUBLE_EQ(m.bounds->south, 45.40);
  EXPECT_DOUBLE_EQ(m.bounds->north, 45.65);
  EXPECT_EQ(m.minzoom, 2);
  EXPECT_EQ(m.maxzoom, 12);
  EXPECT_EQ(m.levels, (std::vector<int>{2, 12}));
  // Rows 1 and 2 of level 2 are each other's flip: asked the wrong way round, they swap.
  for (const TileKey& key : content.tiles) {
    EXPECT_EQ(map->tile(key.z, key.x, key.y), testing::numberedTile(key).toStdString()) << key.z << "/" << key.y;
  }
  // A tile that is not in the file is an empty result and not an error.
  EXPECT_EQ(map->tile(12, 653, 1465), std::nullopt);
  EXPECT_FALSE(map->changedSinceOpened());
}

// Each refusal is checked by its own phrase, so a file turned down for the wrong reason fails too.
TEST_F(MbtilesReader, RefusesWhatIsNoRasterMbtilesFile) {
  EXPECT_NE(refusalOf((dir / "absent.mbtiles").string()).find("cannot be found"), std::string::npos);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // reader opens the file.
  std::ofstream(dir / "notes.txt") << "waypoints\n";
  EXPECT_NE(refusalOf((dir / "notes.txt").string()).find("is not an SQLite file"), std::string::npos);

  MbtilesContent noTiles;
  noTiles.tilesTable = false;
  EXPECT_NE(refusalOf(make(noTiles)).find("has no tiles table"), std::string::npos);
  fs::remove(dir / "map.mbtiles");
  MbtilesContent vector;
  vector.metadata = {{"format", "pbf"}};
  vector.tiles = {{0, 0, 0}};
  EXPECT_NE(refusalOf(make(vector)).find("holds vector tiles (pbf)"), std::string::npos);
  fs::remove(dir / "map.mbtiles");
  // This file does have a tiles table, but with no rows, which sets it apart from the first made
  // file.
  EXPECT_NE(refusalOf(make(MbtilesContent{})).find("holds no tiles"), std::string::npos);
}

TEST_F(MbtilesReader, SeesTheFileChangedOrRemovedWhileOpen) {
  MbtilesContent content;
  content.tiles = {{0, 0, 0}};
  const std::string path = make(content);
  const std::unique_ptr<BaseMapFile> map = reader.open(path);
  std::ofstream(path, std::ios::binary | std::ios::app) << "more";
  EXPECT_TRUE(map->changedSinceOpened());
  // Opened afresh after the append, so that the removal alone can account for the change seen
  // next. The extra bytes at the end do not keep the file from opening.
  const std::unique_ptr<BaseMapFile> again = reader.open(path);
  fs::remove(path);
  EXPECT_TRUE(again->changedSinceOpened());
}

}  // namespace
}  // namespace pinplot
