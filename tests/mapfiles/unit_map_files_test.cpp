// pinplot.gpx, pinplot.kml and pinplot-live.kml, read back by gpsbabel and checked by xmllint,
// against the track files and the Street Atlas "now" file after reports of tracked slots.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mapfiles/records.h"
#include "mapfiles/writer_support.h"
#include "support/map_readback.h"
#include "tracking/units.h"

namespace pinplot::testing {
namespace {

namespace fs = std::filesystem;

// Six decimals are written whatever the value, so 45.5 + 3 * 1e-4 becomes "45.500300". Successive
// reports from `interleaved` differ by 0.0001 degree, which this precision keeps distinct.
std::string coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// `2>&1` folds xmllint's complaints into the output handed to `commandOutput`, and `--noout` keeps
// the parsed document itself out of it. The quotes hold a path with spaces together as one
// argument.
void wellFormed(const fs::path& file) { commandOutput("xmllint --noout '" + file.string() + "' 2>&1"); }

struct Scenario {
  const char* fault;
  std::function<void(Writer&)> reports;
};

// Reports go round slots 1, 2, 3 in turn. For i = 4 the slot is 4 % 3 + 1 = 2, so K7ABC-9 is
// reported at 45.500400, -122.620000. Each call starts again at i = 0 with the same station per
// slot, so a second call continues the tracks with repeated positions and does not hand any slot
// to a new station.
void interleaved(Writer& w, int count) {
  const char* stations[] = {"", "N0CALL", "K7ABC-9", "W7XYZ"};
  for (int i = 0; i < count; ++i) {
    const int slot = i % 3 + 1;
    w.reportAndSave(slot, stations[slot], coordinate(45.5 + i * 1e-4), coordinate(-122.6 - slot * 0.01));
  }
}

class UnitMapFilesRead : public ::testing::TestWithParam<Scenario> {};

// The track files are the reference: the map files are compared with them once all of a scenario's
// reports are in, so a scenario needs no expected points of its own. Each scenario gets a fresh
// `Writer`.
TEST_P(UnitMapFilesRead, AgreeWithTheTrackFiles) {
  Writer w;
  GetParam().reports(w);
  const fs::path& root = w.world.root;
  expectAgreesWithTrackFiles(root);
  for (const char* name : {"pinplot.gpx", "pinplot.kml", "pinplot-live.kml"}) wellFormed(root / name);
}

// No name generator is passed, so gtest numbers the cases by position, and inserting one renumbers
// those after it. The 600 reports of the second case give each slot a track of 200 points.
INSTANTIATE_TEST_SUITE_P(
    Reports, UnitMapFilesRead,
    ::testing::Values(
        Scenario{"points of three slots arriving in turn go each to its own track", [](Writer& w) { interleaved(w, 9); }},
        Scenario{"a track outgrowing the room it was given loses no point and keeps the others",
                 [](Writer& w) { interleaved(w, 600); }},
        Scenario{"a slot taken over by another station starts its track anew, as its track file does",
                 [](Writer& w) {
                   interleaved(w, 6);
                   // Slot 1 held N0CALL with two points, so this report changes its station. The
                   // next one repeats slot 2's own station and must extend that track, and the
                   // last gives the new slot 1 track a second point.
                   w.reportAndSave(1, "KE7NEW", "45.7", "-122.9");
                   w.reportAndSave(2, "K7ABC-9", "45.71", "-122.91");
                   w.reportAndSave(1, "KE7NEW", "45.72", "-122.92");
                 }},
        Scenario{"southern, eastern and date-line positions keep their signs",
                 [](Writer& w) {
                   // The four reports cover both signs of latitude and longitude, with slots 2 and
                   // 3 lying just either side of the 180 degree meridian.
                   w.reportAndSave(1, "VK2ABC", "-33.8688", "151.2093");
                   w.reportAndSave(2, "ZL1XYZ", "-36.85", "179.99");
                   w.reportAndSave(3, "KL7DEF", "51.88", "-179.99");
                   w.reportAndSave(1, "VK2ABC", "-33.87", "151.21");
                 }},
        Scenario{"files deleted between reports (a Fresh Start) are written whole again",
                 [](Writer& w) {
                   interleaved(w, 6);
                   for (const char* name : {"pinplot.gpx", "pinplot.kml", "pinplotID1.plt", "pinplotID2.plt",
                                            "pinplotID3.plt", "pinplotSA5now.txt"}) {
                     fs::remove(w.world.root / name);
                   }
                   // Four reports reach slots 1, 2, 3 and 1 again, so every deleted track file has
                   // a new report behind it before the comparison.
                   interleaved(w, 4);
                 }},
        Scenario{"a track file deleted from the Data menu takes its slot's points out of the map files",
                 [](Writer& w) {
                   interleaved(w, 6);
                   fs::remove(w.world.root / "pinplotID2.plt");
                   // The later reports leave slot 2 alone; one for it would bring its track file
                   // back and hide whether its old points had gone.
                   w.reportAndSave(1, "N0CALL", "45.2", "-122.2");
                   w.reportAndSave(3, "W7XYZ", "45.3", "-122.3");
                 }},
        Scenario{"a report whose track record could not be written is kept out of the map files too",
                 [](Writer& w) {
                   interleaved(w, 3);
                   const fs::path track = w.world.root / "pinplotID2.plt";
                   fs::rename(track, w.world.root / "aside.plt");
                   // A directory under the track file's name makes opening it for writing fail,
                   // even for a root user whom file permissions would not stop. The real file has
                   // to be moved aside first, since a directory cannot be created over it.
                   fs::create_directory(track);
                   w.reportAndSave(2, "K7ABC-9", "45.3", "-122.3");
                   // The directory must go before the rename, because a file cannot be renamed
                   // onto a directory. Slot 2 then has its earlier point back, and the report at
                   // 45.4 follows it without the one at 45.3.
                   fs::remove(track);
                   fs::rename(w.world.root / "aside.plt", track);
                   w.reportAndSave(1, "N0CALL", "45.2", "-122.2");
                   w.reportAndSave(2, "K7ABC-9", "45.4", "-122.4");
                 }}));

// gpsbabel's "hh:mm" of a track point's time, to set beside the track file's time field.
std::vector<std::string> minutesOf(const std::vector<std::string>& times) {
  std::vector<std::string> minutes;
  // In "2026/12/15 14:30:05" the hour starts at index 11, giving "14:30". A text shorter than 11
  // characters makes `substr` throw.
  for (const std::string& t : times) minutes.push_back(t.substr(11, 5));
  return minutes;
}

// The first six lines are the header, so points start at index 6. The time is whatever follows a
// line's last comma.
std::vector<std::string> trackFileMinutes(const Writer& w, int slot) {
  std::vector<std::string> minutes;
  const std::vector<std::string> lines = w.lines("pinplotID" + std::to_string(slot) + ".plt");
  for (std::size_t i = 6; i < lines.size(); ++i) minutes.push_back(lines[i].substr(lines[i].rfind(',') + 1));
  return minutes;
}

TEST(UnitMapFiles, TrackPointsCarryTheTimeTheirReportWasHeard) {
  Writer w;
  const struct {
    int slot;
    const char* station;
    const char* lat;
  } reports[] = {{1, "N0CALL", "45.5"}, {2, "K7ABC-9", "45.6"}, {1, "N0CALL", "45.51"}, {1, "N0CALL", "45.51"}};
  for (const auto& r : reports) {
    w.reportAndSave(r.slot, r.station, r.lat, "-122.6");
    // Advancing after each report puts them at 14:30:05, 14:31:40, 14:33:15 and 14:34:50; the
    // second belongs to slot 2.
    w.world.clock.advanceSeconds(95);
  }
  const ReadBack back = readWithGpsbabel(w.world.root / "pinplot.gpx", "gpx");
  // Slot A's points, then slot B's; a report at the same place is a point of its own, as in the
  // track file.
  EXPECT_EQ(back.trackTimes, (std::vector<std::string>{"2026/12/15 14:30:05", "2026/12/15 14:33:15",
                                                       "2026/12/15 14:34:50", "2026/12/15 14:31:40"}));
  std::vector<std::string> fileMinutes = trackFileMinutes(w, 1);
  for (const std::string& m : trackFileMinutes(w, 2)) fileMinutes.push_back(m);
  EXPECT_EQ(minutesOf(back.trackTimes), fileMinutes);  // the clock is on UTC
  expectAgreesWithTrackFiles(w.world.root);
}

// The program started again: the points of the tracks before it come from the units restored
// (their texts written from the degrees), the new report's from its own texts.
TEST(UnitMapFiles, AfterARestartTheTracksAreTheRestoredUnitsTracks) {
  Writer w;
  w.reportAndSave(1, "N0CALL", "45.5000", "-122.6000");
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.5100", "-122.6100");
  // Taken before the clock moves on, this is the second point's time, 14:31:05, which makes
  // `before - 60` the first point's 14:30:05.
  const std::int64_t before = w.world.clock.now().utcSeconds;
  Unit unit;
  unit.callsign = "N0CALL";
  unit.tracked = true;
  unit.heardUtc = before;
  unit.track = {{{45.5, -122.6}, before - 60}, {{45.51, -122.61}, before}};
  // Clearing the memos and restoring the unit must both precede the third report, which is the one
  // that writes the files examined below.
  w.world.memos = Memos{};
  unitsOf(w.world.ctx).restore(1, unit);
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.5200", "-122.6200");

  const std::string gpx = w.world.file("pinplot.gpx");
  // The number texts tell the sources apart: restored degrees come out as "45.5", without the
  // zeros of the "45.5000" first reported, while the new report keeps its "45.5200".
  for (const char* point : {"<trkpt lat=\"45.5\" lon=\"-122.6\"><time>2026-12-15T14:30:05Z</time></trkpt>",
                            "<trkpt lat=\"45.51\" lon=\"-122.61\"><time>2026-12-15T14:31:05Z</time></trkpt>",
                            "<trkpt lat=\"45.5200\" lon=\"-122.6200\"><time>2026-12-15T14:32:05Z</time></trkpt>"}) {
    EXPECT_NE(gpx.find(point), std::string::npos) << point;
  }
  EXPECT_NE(gpx.find("<wpt lat=\"45.5200\" lon=\"-122.6200\"><name>N0CALL</name><desc>A 14:32</desc>"),
            std::string::npos);
  expectAgreesWithTrackFiles(w.world.root);
}

TEST(UnitMapFiles, LiveLinkRefreshesFromTheKmlEveryTenSeconds) {
  Writer w;
  interleaved(w, 1);
  const std::string link = w.world.file("pinplot-live.kml");
  EXPECT_NE(link.find("<href>pinplot.kml</href>"), std::string::npos);
  EXPECT_NE(link.find("<refreshMode>onInterval</refreshMode><refreshInterval>10</refreshInterval>"), std::string::npos);
}

// gpsbabel undoes the XML escaping, so names are compared in plain form, while `wellFormed` would
// catch a bare & or <. The single byte DC must come back as the two bytes C3 9C. Slot 2 is given
// no team name and is expected under its `slotLabel`.
TEST(UnitMapFiles, TacticalNamesAreEscapedAndWrittenAsUtf8) {
  Writer w;
  MainWindowState& s = w.world.state;
  s.CheckMapTacticalNames.setEnabled(true);
  s.CheckMapTacticalNames.setValue(1);
  s.slots[1].Teamname.setText("Ops & <Crew> \xDC");  // Latin-1 U with diaeresis
  w.reportAndSave(1, "N0CALL", "45.5", "-122.6");
  w.reportAndSave(2, "K7ABC", "45.6", "-122.7");
  for (const char* format : {"gpx", "kml"}) {
    const fs::path file = w.world.root / (std::string("pinplot.") + format);
    wellFormed(file);
    EXPECT_EQ(readWithGpsbabel(file, format).waypointNames,
              (std::vector<std::string>{"Ops & <Crew> \xC3\x9C", slotLabel(s, 2)}))
        << format;
  }
}

TEST(UnitMapFiles, NothingWrittenWithTheMenuEntryOff) {
  Writer w;
  // The entry is switched off before the first report, so any map file found afterwards was
  // written in spite of it.
  w.world.state.menucreatemapfilegpxkml.setChecked(false);
  interleaved(w, 3);
  for (const char* name : {"pinplot.gpx", "pinplot.kml", "pinplot-live.kml"}) {
    EXPECT_FALSE(fs::exists(w.world.root / name)) << name;
  }
}

// `pread` takes its offset from the length gathered so far and leaves the descriptor's own
// position alone. End of file and a read error both end the loop, so after an error the text is
// merely shorter.
std::string readAllFrom(int fd) {
  std::string content;
  char buffer[4096];
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()))) > 0;) {
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

// A map program that opened the file keeps reading the version it opened, complete, however many
// reports are written meanwhile; the files on disk stay complete too.
TEST(UnitMapFiles, AReaderKeepsTheVersionItOpened) {
  Writer w;
  interleaved(w, 6);
  for (const char* name : {"pinplot.gpx", "pinplot.kml"}) {
    SCOPED_TRACE(name);
    const fs::path file = w.world.root / name;
    const std::string opened = w.world.file(name);
    // The descriptor stays bound to the file opened here, not to its name. Rewriting that file in
    // place would show through it, so the comparison holds only if the later reports put a new
    // file under the name.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    interleaved(w, 5);
    EXPECT_EQ(readAllFrom(fd), opened);
    ::close(fd);
  }
  expectAgreesWithTrackFiles(w.world.root);
}

}  // namespace
}  // namespace pinplot::testing
