// "pinplot export ..." run for real over an operation's record and settings: the CSV logs as a
// spreadsheet reads them, the tracks read back by gpsbabel with the same points and times, and
// a path that cannot be written refused with a status of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#include "config/settings.h"
#include "operation/operation_fixture.h"
#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "support/map_readback.h"
#include "support/program_run.h"
#include "support/running_program.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::commandOutput;
using testing::textLines;

// The fixture builds the operation in this process, but each export runs in a pinplot process of
// its own that cannot see ctx, so the two share only what is on disk under world.root.
class ExportCommandTest : public testing::OperationTest {
 protected:
  ExportCommandTest() {
    playOperation();
    // Must come before the first exportOf, because the exporting process can read the settings
    // only from their saved form.
    savesettings(ctx);
  }

  // Gives back the exit status and error text without checking them, so that the tests can use it
  // for refused exports as well as for successful ones.
  testing::Outcome exportOf(const std::string& what, const fs::path& path) {
    return testing::runProgram({std::string(PINPLOT_BIN_DIR) + "/pinplot", "--headless", "--workdir",
                                world.root.string(), "export", what, path.string()},
                               world.root / "run");
  }
};

// "2026/12/15 14:00:00" as gpsbabel's unicsv prints a point's date and time (UTC).
std::string gpsbabelTime(std::int64_t utc) {
  // The edits below go by position, so they rely on a four-digit year and a closing Z:
  // 2026-12-15T14:00:00Z becomes 2026/12/15,14:00:00. The comma replaces the T because unicsv puts
  // date and time in neighbouring columns.
  std::string text = isoUtcText(utc);  // 2026-12-15T14:00:00Z
  text[4] = text[7] = '/';
  text[10] = ',';
  text.pop_back();
  return text;
}

TEST_F(ExportCommandTest, TracksReadBackWithGpsbabelWithTheirPointsAndTimes) {
  // The test does not create this folder, so the export has to. The spaces in its name are why the
  // shell commands below put the path in quotes.
  const fs::path folder = world.root / "tracks for the search manager";
  const testing::Outcome run = exportOf("tracks", folder);
  ASSERT_EQ(run.status, 0) << run.err;
  // The expected tracks are computed here from the same record, so the comparison covers the
  // writing and reading back of the files; of the division into tracks it checks only the count.
  const std::vector<UnitTrack> tracks = unitTracks(operationLogOf(ctx).record(ctx), TimeSpan{});
  ASSERT_EQ(tracks.size(), 3u);
  std::size_t allPoints = 0;
  for (const UnitTrack& track : tracks) {
    allPoints += track.points.size();
    for (const char* format : {"gpx", "kml"}) {
      const fs::path file = folder / (trackFileStem(track) + "." + format);
      // utc=0 makes gpsbabel print times in UTC, as gpsbabelTime expects. Its error output is
      // joined to the lines, so a complaint shows up in the failure message or upsets the count.
      const std::vector<std::string> lines =
          textLines(commandOutput("gpsbabel -t -i " + std::string(format) + " -f '" + file.string() +
                                  "' -o unicsv,utc=0 -F - 2>&1"));
      // The extra line is the CSV header. This has to be an ASSERT, since the loop below indexes
      // lines by point number.
      ASSERT_EQ(lines.size(), track.points.size() + 1) << file;
      // A sample of points 0, 17, 34 and so on; point i stands on line i + 1, after the header.
      for (std::size_t i = 0; i < track.points.size(); i += 17) {
        const RecordedPoint& p = track.points[i];
        char where[64];
        // The comma after each number ends the match there, so a value printed with more decimals
        // would not pass.
        std::snprintf(where, sizeof where, "%.6f,%.6f,", p.at.latitude, p.at.longitude);
        EXPECT_NE(lines[i + 1].find(where), std::string::npos) << file << ": " << lines[i + 1];
        EXPECT_NE(lines[i + 1].find(gpsbabelTime(p.utc)), std::string::npos) << file << ": " << lines[i + 1];
      }
    }
  }
  for (const char* all : {"pinplot-all-units.gpx", "pinplot-all-units.kml"}) {
    const std::string format = fs::path(all).extension() == ".gpx" ? "gpx" : "kml";
    // No utc option here, because only the lines are counted: tracks of 10, 20 and 30 points would
    // give 61 with the single header.
    const std::vector<std::string> lines = textLines(
        commandOutput("gpsbabel -t -i " + format + " -f '" + (folder / all).string() + "' -o unicsv -F - 2>&1"));
    EXPECT_EQ(lines.size(), allPoints + 1) << all;
  }
}

TEST_F(ExportCommandTest, TheLogsAsCsvCarryTheirHeadersAndRows) {
  ASSERT_EQ(exportOf("ics309", world.root / "ics309.csv").status, 0);
  const std::string ics309 = testing::slurp(world.root / "ics309.csv");
  for (const char* expected :
       {"\"ICS 309\",\"COMMUNICATIONS LOG\"\r\n", "\"1. Incident Name\",\"Cedar Ridge search\"\r\n",
        "\"3. Radio Net Name (for NCOs) or Position/Tactical Call\",\"Search net\"\r\n",
        "\"1405\",\"KF7ABC-9\",\"12\",\"KF7XYZ\",\"\",\"Need water at the trailhead\"\r\n",
        "\"1405\",\"KF7XYZ\",\"7\",\"KF7ABC-9\",\"\",\"Water on the way (acknowledged 1405)\"\r\n"}) {
    // The line ending in each expected row proves that no further column follows; the order of the
    // rows is not checked.
    EXPECT_NE(ics309.find(expected), std::string::npos) << expected << " in\n" << ics309;
  }
  ASSERT_EQ(exportOf("ics214", world.root / "ics214.csv").status, 0);
  const std::string ics214 = testing::slurp(world.root / "ics214.csv");
  EXPECT_NE(ics214.find("\"Engine 3\",\"N0CALL-7\",\"C\"\r\n"), std::string::npos) << ics214;
  EXPECT_NE(ics214.find("\"2026-12-15 14:16\",\"A KF7ABC-9 (Team 1): EMERGENCY raised\"\r\n"), std::string::npos) << ics214;
}

TEST_F(ExportCommandTest, APdfIsWrittenAndAPathThatCannotBeWrittenIsRefused) {
  const testing::Outcome pdf = exportOf("ics214", world.root / "ics214.pdf");
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_NE(commandOutput("pdftotext '" + (world.root / "ics214.pdf").string() + "' -").find("ACTIVITY LOG"),
            std::string::npos);
  // The missing parent folder makes the path unwritable. Status 4 keeps this apart from status 2,
  // which an unknown kind of export gets below.
  const testing::Outcome refused = exportOf("ics309", world.root / "no such folder" / "ics309.pdf");
  EXPECT_EQ(refused.status, 4);
  EXPECT_NE(refused.err.find("cannot write"), std::string::npos) << refused.err;
  const testing::Outcome unknown = exportOf("ics999", world.root / "x.pdf");
  EXPECT_EQ(unknown.status, 2);
}

// A restart in the middle of a shift: the program puts the units back as they were and the
// operation's record neither loses nor repeats a line of it; the next report goes on from there.
TEST(OperationRecordRestart, TheRealProgramKeepsTheRecordAcrossARestart) {
  const fs::path dir = fs::temp_directory_path() / ("pinplot-operation-restart-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  fs::copy_file(fs::path(PINPLOT_DEMO_DIR) / "pinplot.imp", dir / "work" / "pinplot.imp");
  const std::string pinplot = std::string(PINPLOT_BIN_DIR) + "/pinplot";
  ASSERT_EQ(testing::runProgram({pinplot, "--headless", "--workdir", (dir / "work").string(), "import"}, dir / "import").status, 0);
  const std::string before = testing::slurp(dir / "work" / kOperationRecordFile);
  const OperationRecord recorded = readOperationRecord(before);
  // Without enough recorded points, the comparisons after the restart could pass on a nearly empty
  // record.
  ASSERT_GE(recorded.points.size(), 10u);
  ASSERT_TRUE(fs::exists(dir / "work" / "pinplot.units"));
  {
    testing::RunningProgram again(dir, true, {}, "");
    ASSERT_TRUE(again.logShows("read pinplot.cfg")) << again.log();
    ASSERT_TRUE(testing::waitFor([&] { return again.log().find("start") != std::string::npos; }));
    // Leaves time after startup for any line the restore might wrongly add to reach the record.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(again.end(SIGTERM), 0) << again.log();
  }
  // Compared byte for byte once the program has ended, so anything written during shutdown counts
  // too.
  EXPECT_EQ(testing::slurp(dir / "work" / kOperationRecordFile), before) << "the restore added or lost lines";
  const testing::Outcome tracks = testing::runProgram(
      {pinplot, "--headless", "--workdir", (dir / "work").string(), "export", "tracks", (dir / "tracks").string()},
      dir / "export");
  ASSERT_EQ(tracks.status, 0) << tracks.err;
  const std::vector<std::string> all =
      textLines(commandOutput("gpsbabel -t -i gpx -f '" + (dir / "tracks" / "pinplot-all-units.gpx").string() +
                              "' -o unicsv -F - 2>&1"));
  // Each recorded point must appear once in the combined track file, plus the header: 12 points
  // give 13 lines.
  EXPECT_EQ(all.size(), recorded.points.size() + 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pinplot
