// The demo capture replayed by the real program, headless, leaves GPX and KML files that gpsbabel
// reads back with the tracks, points and last positions of the track and Street Atlas files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings_fixture.h"
#include "support/map_readback.h"

namespace pinplot::testing {
namespace {

namespace fs = std::filesystem;

TEST(DemoReplay, GpxAndKmlReadBackAsTheTrackFiles) {
  const fs::path work = fs::temp_directory_path() / ("pinplot-readback-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(fs::path(PINPLOT_DEMO_DIR) / "pinplot.imp", work / "pinplot.imp");
  commandOutput(std::string(PINPLOT_BIN_DIR) + "/pinplot --headless --workdir '" + work.string() + "' import 2>&1");
  const TrackFiles tracks = trackFiles(work);
  // As the demo's README says: two units followed into the files, KF7ABC-9 and KF7XYZ-7.
  EXPECT_EQ(tracks.tracks, 2) << "the demo's README names the units it follows";
  const std::string demoReadme = commandOutput("cat '" + (fs::path(PINPLOT_DEMO_DIR) / "README.md").string() + "'");
  EXPECT_NE(demoReadme.find("two units, `KF7ABC-9` and `KF7XYZ-7`, are followed"), std::string::npos);
  for (const char* unit : {"KF7ABC-9", "KF7XYZ-7"}) {
    EXPECT_NE(commandOutput("cat '" + (work / "pinplot.txf").string() + "'").find(unit), std::string::npos) << unit;
  }
  EXPECT_GE(tracks.points.size(), 10u);
  expectAgreesWithTrackFiles(work);
  for (const char* name : {"pinplot.gpx", "pinplot.kml", "pinplot-live.kml"}) {
    commandOutput("xmllint --noout '" + (work / name).string() + "' 2>&1");
  }
  fs::remove_all(work);
}

// The units' tactical names ride in the points' descriptions, as gpsbabel reads them back from the
// GPX and KML files; in tactical mode the name is the tactical name and the description holds the
// callsign. The KML's icons are files beside it, the installed ones, and nothing is fetched from
// the network.
TEST(TacticalNamesAndIcons, ThePointsCarryTheTacticalNameAndTheIconsLieBesideTheKml) {
  const fs::path work = fs::temp_directory_path() / ("pinplot-tactical-" + std::to_string(::getpid()));
  for (const bool tacticalMode : {false, true}) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "pinplot.cfg", std::ios::binary)
        << ConfigText().record("TACTICALTEAM1", "\"EBTac52\"").record("MAPBYTACTICAL", tacticalMode ? "1" : "0").text();
    std::ofstream(work / "pinplot.imp", std::ios::binary) << "KF7ABC-9>APRS,WIDE1-1:!4531.79N/12240.07W>\r\n";
    commandOutput(std::string(PINPLOT_BIN_DIR) + "/pinplot --headless --workdir '" + work.string() + "' import 2>&1");
    const std::string wanted = tacticalMode ? "\"EBTac52\",\"A " : "\"KF7ABC-9\",\"A ";
    const std::string after = tacticalMode ? " KF7ABC-9\"" : " EBTac52\"";
    for (const char* format : {"gpx", "kml"}) {
      const std::vector<std::string> points = textLines(commandOutput(
          std::string("gpsbabel -i ") + format + " -f '" + (work / (std::string("pinplot.") + format)).string() +
          "' -x nuketypes,tracks,routes -o unicsv -F - 2>&1"));
      ASSERT_EQ(points.size(), 2u) << format;
      EXPECT_NE(points[1].find(wanted), std::string::npos) << format << ": " << points[1];
      EXPECT_NE(points[1].find(after), std::string::npos) << format << ": " << points[1];
    }
  }
  const std::string kml = commandOutput("cat '" + (work / "pinplot.kml").string() + "'");
  EXPECT_EQ(kml.find("http://maps"), std::string::npos) << "an icon from the network";
  for (const char letter : std::string("ABCDEFGH")) {
    const std::string icon = std::string("pinplot-unit-") + letter + ".png";
    EXPECT_NE(kml.find("<href>" + icon + "</href>"), std::string::npos) << icon;
    EXPECT_EQ(commandOutput("cat '" + (work / icon).string() + "'"),
              commandOutput("cat '" + (fs::path(PINPLOT_SOURCE_DIR) / "data" / "kml-icons" / (std::string("unit-") + letter + ".png")).string() + "'"))
        << icon;
  }
  fs::remove_all(work);
}

// Object and item names come from the air: a comma or a double quote in one is written as ";" or
// "'" in every comma-separated file, so the records keep their fields. gpsbabel reads the
// OziExplorer waypoints back with each position and name where it belongs; the other files keep
// their number of fields.
TEST(NamesFromTheAir, ACommaOrQuoteInANameShiftsNoFieldOfAnyRecord) {
  const fs::path work = fs::temp_directory_path() / ("pinplot-names-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "pinplot.imp", std::ios::binary)
      << "N0CALL>APRS:;CP 3,NE  *111111z4903.50N/07201.75W-\r\n"   // object "CP 3,NE"
      << "N0CALL>APRS:)EB\"Tac\"!4904.50N/07202.75W-\r\n";           // item EB"Tac"
  commandOutput(std::string(PINPLOT_BIN_DIR) + "/pinplot --headless --workdir '" + work.string() + "' import 2>&1");
  const std::vector<std::string> waypoints =
      textLines(commandOutput("gpsbabel -i ozi -f '" + (work / "pinplot.wpt").string() + "' -o unicsv -F - 2>&1"));
  ASSERT_EQ(waypoints.size(), 3u) << commandOutput("cat '" + (work / "pinplot.wpt").string() + "'");
  EXPECT_NE(waypoints[1].find("1,49.058300,-72.029167,"), std::string::npos) << waypoints[1];
  EXPECT_NE(waypoints[1].find("\"CP 3;NE @ "), std::string::npos) << waypoints[1];
  EXPECT_NE(waypoints[2].find("2,49.075000,-72.045833,"), std::string::npos) << waypoints[2];
  EXPECT_NE(waypoints[2].find("\"EB'Tac' @ "), std::string::npos) << waypoints[2];
  struct FileFields {
    const char* file;
    std::size_t fields;  // commas outside quotes, plus one
  } const files[] = {{"pinplot.txf", 4}, {"pinplot.mxf", 7}, {"pinplot.rxf", 9}, {"pinplotSA5.txt", 6}, {"pinplotID1.plt", 7}};
  for (const FileFields& f : files) {
    const std::vector<std::string> lines = textLines(commandOutput("cat '" + (work / f.file).string() + "'"));
    ASSERT_FALSE(lines.empty()) << f.file;
    const std::string& last = lines.back();
    std::size_t fields = 1;
    bool quoted = false;
    for (char c : last) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++fields;
    }
    EXPECT_EQ(fields, f.fields) << f.file << ": " << last;
    EXPECT_FALSE(quoted) << f.file << ": " << last;
  }
  fs::remove_all(work);
}

}  // namespace
}  // namespace pinplot::testing
