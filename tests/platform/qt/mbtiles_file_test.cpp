// The MBTiles reader over SQLite against files the test makes with SQLite: the metadata, a tile
// asked for in XYZ numbers found under its TMS row, the files it refuses (hostile ones among
// them), and a change on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_mbtiles_file.h"
#include "platform/qt/mbtiles_maker.h"
#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::MbtilesContent;

// Gives each test an empty directory and a reader. Files made by make() share one path, so a test
// that makes several removes the old one before the next.
class MbtilesReader : public ::testing::Test {
 protected:
  MbtilesReader() {
    testing::qtTestApp();
    fs::create_directories(dir);
  }
  // The directory goes with whatever the test left in it, also after a failed assertion.
  ~MbtilesReader() override { fs::remove_all(dir); }

  std::string make(const MbtilesContent& content) {
    const std::string path = (dir / "map.mbtiles").string();
    testing::writeMbtiles(path, content);
    return path;
  }

  // Gives the refusal's text, or "opened", which matches none of the phrases looked for and so
  // shows plainly in a failure. Only BaseMapError counts as a refusal; anything else thrown fails
  // the test.
  std::string refusalOf(const std::string& path) {
    try {
      reader.open(path);
    } catch (const BaseMapError& error) {
      return error.what();
    }
    return "opened";
  }

  // The process number keeps test programs that run at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("pinplot-mbtiles-" + std::to_string(::getpid()));
  SqliteMbtilesFiles reader;
};

TEST_F(MbtilesReader, ReadsTheMetadataAndEachTileUnderItsFlippedRow) {
  // The metadata is untidy on purpose: bounds with uneven spaces and a format in capitals, which
  // has to come back as "png".
  MbtilesContent content;
  content.metadata = {{"name", "Portland streets"}, {"bounds", "-122.80, 45.40,-122.50,45.65"},
                      {"minzoom", "2"},            {"maxzoom", "12"},
                      {"format", "PNG"},           {"attribution", "\xC2\xA9 Test contributors"}};
  // Keys are in XYZ numbers and are stored under the flipped row, 2^z - 1 - y: row 1465 of level
  // 12 becomes 4095 - 1465 = 2630.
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
  // Lists the levels that hold tiles, 2 and 12, and not the whole range from minzoom to maxzoom.
  EXPECT_EQ(m.levels, (std::vector<int>{2, 12}));
  // Rows 1 and 2 of level 2 are each other's flip: asked the wrong way round, they swap.
  for (const TileKey& key : content.tiles) {
    EXPECT_EQ(map->tile(key.z, key.x, key.y), testing::numberedTile(key).toStdString()) << key.z << "/" << key.y;
  }
  // A tile that is not in the file is an ordinary empty answer, not an error.
  EXPECT_EQ(map->tile(12, 653, 1465), std::nullopt);
  EXPECT_FALSE(map->changedSinceOpened());
}

// Each file is turned down for a reason of its own, and the message has to name it, so a file
// refused for the wrong cause fails here.
TEST_F(MbtilesReader, RefusesWhatIsNoRasterMbtilesFile) {
  EXPECT_NE(refusalOf((dir / "absent.mbtiles").string()).find("cannot be found"), std::string::npos);
  std::ofstream(dir / "notes.txt") << "waypoints\n";
  EXPECT_NE(refusalOf((dir / "notes.txt").string()).find("is not an SQLite file"), std::string::npos);

  MbtilesContent noTiles;
  noTiles.tilesTable = false;
  EXPECT_NE(refusalOf(make(noTiles)).find("has no tiles table"), std::string::npos);
  fs::remove(dir / "map.mbtiles");
  MbtilesContent vector;
  vector.metadata = {{"format", "pbf"}};
  // With a tile present, the refusal can only come from the format and not from an empty file.
  vector.tiles = {{0, 0, 0}};
  EXPECT_NE(refusalOf(make(vector)).find("holds vector tiles (pbf)"), std::string::npos);
  fs::remove(dir / "map.mbtiles");
  EXPECT_NE(refusalOf(make(MbtilesContent{})).find("holds no tiles"), std::string::npos);
}

// A file made by anyone: a `tiles` view that never ends is refused for its slowness at the
// opening (whatever level it is asked for), and a tile past the size limit is left out.
TEST_F(MbtilesReader, AFileThatHangsAQueryIsRefusedAndAHugeTileLeftOut) {
  // The levels run 0, 1, 2, 0 and so on for ever. A query for level 3 finds no row to stop at, and
  // one that needs all rows never ends either.
  const std::string endless =
      "CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) "
      "SELECT i % 3 AS zoom_level, 0 AS tile_column, i AS tile_row, x'00' AS tile_data FROM n";
  struct Case {
    const char* fault;
    std::vector<std::string> sql;
  };
  // In the second case level 0 answers from a real row, but the endless part counts up from level
  // 31 and is scanned for any level it lacks. In the third the tiles are sound and only reading
  // the metadata hangs.
  const std::vector<Case> cases = {
      {"a recursive view", {endless}},
      {"a view of real tiles with an endless part that never matches",
       {"CREATE TABLE stored (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)",
        "INSERT INTO stored VALUES (0, 0, 0, x'89')",
        "CREATE VIEW tiles AS SELECT * FROM stored UNION ALL SELECT * FROM (WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
        "SELECT i + 1 FROM n) SELECT 31 + i, 0, 0, x'00' FROM n)"}},
      {"a metadata view that never ends",
       {"DROP TABLE metadata",
        "CREATE VIEW metadata AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) SELECT 'name' AS name, i AS value FROM n",
        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)",
        "INSERT INTO tiles VALUES (0, 0, 0, x'89')"}},
  };
  for (const Case& c : cases) {
    MbtilesContent content;
    // Leaves the name `tiles` free, so that the SQL of the case can create its own view or table.
    content.tilesTable = false;
    const std::string path = make(content);
    testing::runSqlOn(path, c.sql);
    // The second refusalOf runs only when the check fails, as GoogleTest evaluates the message
    // only then; a passing case waits for the time limit once.
    EXPECT_NE(refusalOf(path).find("did not answer within"), std::string::npos) << c.fault << ": " << refusalOf(path);
    fs::remove(path);
  }

  // One that opens (its one level answers at once) but scans without end for a tile it lacks.
  MbtilesContent lacking;
  lacking.tilesTable = false;
  const std::string scanned = make(lacking);
  // Each row is at level 0, so the level is found at the first one. The columns start at 1, so a
  // search for column 0 never meets a match.
  testing::runSqlOn(scanned, {"CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) "
                              "SELECT 0 AS zoom_level, i + 1 AS tile_column, 0 AS tile_row, x'00' AS tile_data FROM n"});
  {
    const std::unique_ptr<BaseMapFile> map = reader.open(scanned);
    try {
      map->tile(0, 0, 0);
      // Records the failure without leaving the test, so the file is still removed and the size
      // checks below still run.
      ADD_FAILURE() << "a tile query without end came back";
    } catch (const BaseMapError& error) {
      EXPECT_NE(std::string(error.what()).find("did not answer within"), std::string::npos) << error.what();
    }
  }
  fs::remove(scanned);

  MbtilesContent content;
  content.tiles = {{1, 0, 0}};
  const std::string path = make(content);
  // Raw SQL stores rows in TMS numbers, so the checks below turn them with tmsRow: stored row 1 of
  // level 1 is asked for as row 0, and stored row 0 as row 1.
  testing::runSqlOn(path, {"INSERT INTO tiles VALUES (1, 1, 1, zeroblob(3 * 1024 * 1024))",
                           "INSERT INTO tiles VALUES (1, 1, 0, zeroblob(1024 * 1024))"});
  const std::unique_ptr<BaseMapFile> map = reader.open(path);
  EXPECT_EQ(map->tile(1, 1, tmsRow(1, 1)), std::nullopt) << "a tile of 3 MB was read";
  // The limit lies between 1 MB, which comes back whole, and 3 MB, which is left out. The
  // oversized tile does not spoil the rest of the file, as the next check shows.
  EXPECT_EQ(map->tile(1, 1, tmsRow(1, 0)), std::string(1024 * 1024, '\0')) << "a tile of 1 MB is a tile";
  EXPECT_EQ(map->tile(1, 0, 0), testing::numberedTile({1, 0, 0}).toStdString());
}

TEST_F(MbtilesReader, SeesTheFileChangedOrRemovedWhileOpen) {
  MbtilesContent content;
  content.tiles = {{0, 0, 0}};
  const std::string path = make(content);
  const std::unique_ptr<BaseMapFile> map = reader.open(path);
  std::ofstream(path, std::ios::binary | std::ios::app) << "more";
  EXPECT_TRUE(map->changedSinceOpened());
  // The four bytes added at the end do not keep the file from opening. This second map takes the
  // altered file as its starting point, so the removal is the change it is asked about.
  const std::unique_ptr<BaseMapFile> again = reader.open(path);
  fs::remove(path);
  EXPECT_TRUE(again->changedSinceOpened());
}

}  // namespace
}  // namespace pinplot
