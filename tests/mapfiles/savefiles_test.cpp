#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "mapfiles/writer_support.h"

namespace pinplot {
namespace {

using testing::kDataFiles;
using testing::Writer;

// The status texts stand in the order the writer shows them when all stages run. Tests compare the
// whole list, so both a skipped stage and a changed order show up.
const char* const kDupe = "Saving Files - Dupe string check";
const char* const kMapTech = "Saving Files - MapTech";
const char* const kOzi = "Saving Files - Ozi";
const char* const kStreetAtlas = "Saving Files - Street Atlas";
const char* const kStreetAtlasNow = "Saving Files - Street Atlas NOW";
const char* const kTopo = "Saving Files - NGTOPO";
const char* const kNowCall = "Saving Files - Nat.Geo.TOPO! NowCall";
const char* const kSpotfires = "Saving Files - SPOTFIRES";
const char* const kComplete = "Saving Files complete";

// Looks just for the names in kDataFiles, so any other file in the scratch directory goes unseen
// and needs a check of its own.
std::set<std::string> filesPresent(const Writer& w) {
  std::set<std::string> present;
  for (const std::string& name : kDataFiles) {
    if (w.world.hasFile(name)) present.insert(name);
  }
  return present;
}

// One MapTech stage writes all five. The marker and range files have a history copy beside them,
// the track file has none.
const std::set<std::string> kMapTechFiles = {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplothistory.mxf",
                                             "pinplothistory.rxf"};

// The set is taken by value, so the names are added to a copy and kMapTechFiles stays as it is for
// the next case.
std::set<std::string> with(std::set<std::string> files, std::initializer_list<const char*> more) {
  for (const char* name : more) files.insert(name);
  return files;
}

TEST(SaveFilesGates, EachStageRunsInItsOrderUnderItsGate) {
  const struct {
    const char* description;
    std::function<void(MainWindowState&)> setup;
    std::vector<std::string> statuses;
    std::set<std::string> files;
  } cases[] = {
      {"the switches as the window starts",
       [](MainWindowState&) {},
       {kDupe, kMapTech, kOzi, kStreetAtlas, kStreetAtlasNow, kTopo, kComplete},
       with(kMapTechFiles, {"pinplot.wpt", "pinplotID1.plt", "pinplotSA5.txt", "pinplotSA5now.txt",
                            "pinplotNGTOPO.txt", "pinplotNGTOPOnow.txt"})},
      {"every stage on",
       [](MainWindowState& s) {
         s.menucreatenatgeotopoNowCallfile.setChecked(true);
         s.ODFcheckbox.setValue(1);
       },
       {kDupe, kMapTech, kOzi, kStreetAtlas, kStreetAtlasNow, kTopo, kNowCall, kSpotfires, kComplete},
       std::set<std::string>(kDataFiles.begin(), kDataFiles.end())},
      {"MapTech files off",
       [](MainWindowState& s) { s.menucreatemaptechfiles.setChecked(false); },
       {kDupe, kOzi, kStreetAtlas, kStreetAtlasNow, kTopo, kComplete},
       {"pinplot.wpt", "pinplotID1.plt", "pinplotSA5.txt", "pinplotSA5now.txt", "pinplotNGTOPO.txt",
        "pinplotNGTOPOnow.txt"}},
      {"Street Atlas files off: no NOW stage either",
       [](MainWindowState& s) { s.menucreatestreetatlasfiles.setChecked(false); },
       {kDupe, kMapTech, kOzi, kTopo, kComplete},
       with(kMapTechFiles, {"pinplot.wpt", "pinplotID1.plt", "pinplotNGTOPO.txt", "pinplotNGTOPOnow.txt"})},
      {"TOPO! files off",
       [](MainWindowState& s) { s.menucreatenatgeotopofiles.setChecked(false); },
       {kDupe, kMapTech, kOzi, kStreetAtlas, kStreetAtlasNow, kComplete},
       with(kMapTechFiles, {"pinplot.wpt", "pinplotID1.plt", "pinplotSA5.txt", "pinplotSA5now.txt"})},
      {"OziExplorer live: no waypoint file, no status, the track file still",
       [](MainWindowState& s) { s.Option7LivePostOzi.setValue(1); },
       {kDupe, kMapTech, kStreetAtlas, kStreetAtlasNow, kTopo, kComplete},
       with(kMapTechFiles, {"pinplotID1.plt", "pinplotSA5.txt", "pinplotSA5now.txt", "pinplotNGTOPO.txt",
                            "pinplotNGTOPOnow.txt"})},
      {"capture-all: waypoint file, Street Atlas NOW, callsign-now and SPOTFIRES only",
       [](MainWindowState& s) {
         s.captureallON.setChecked(true);
         s.menucreatenatgeotopoNowCallfile.setChecked(true);
         s.ODFcheckbox.setValue(1);
       },
       {kDupe, kOzi, kStreetAtlasNow, kNowCall, kSpotfires, kComplete},
       {"pinplot.wpt", "pinplotSA5now.txt", "pinplotNGTOPOnowCall.txt", "pinplot.olt"}},
      {"capture-all started with import: the NOW stage all the same",
       [](MainWindowState& s) {
         s.captureallON.setChecked(true);
         s.commandline = "import";
       },
       {kDupe, kOzi, kStreetAtlasNow, kComplete},
       {"pinplot.wpt", "pinplotSA5now.txt"}},
      {"started with import: the Street Atlas file, then straight to callsign-now",
       [](MainWindowState& s) {
         s.commandline = "IMPORT";
         s.menucreatenatgeotopoNowCallfile.setChecked(true);
         s.ODFcheckbox.setValue(1);
       },
       {kDupe, kMapTech, kOzi, kStreetAtlas, kNowCall, kSpotfires, kComplete},
       with(kMapTechFiles, {"pinplot.wpt", "pinplotID1.plt", "pinplotSA5.txt", "pinplotNGTOPOnowCall.txt",
                            "pinplot.olt"})},
      {"started with import, Street Atlas files off: the TOPO! stage runs",
       [](MainWindowState& s) {
         s.commandline = "import";
         s.menucreatestreetatlasfiles.setChecked(false);
       },
       {kDupe, kMapTech, kOzi, kTopo, kComplete},
       with(kMapTechFiles, {"pinplot.wpt", "pinplotID1.plt", "pinplotNGTOPO.txt", "pinplotNGTOPOnow.txt"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Writer w;
    c.setup(w.world.state);
    w.report(1, "N0CALL", "45.5", "-122.5");
    w.save();
    EXPECT_EQ(w.statuses, c.statuses);
    EXPECT_EQ(filesPresent(w), c.files);
    EXPECT_FALSE(w.world.hasFile("pinplot.err"));
    EXPECT_FALSE(w.world.state.intakePaused());
  }
}

TEST(SaveFilesGates, CaptureAllChecksTheStreetAtlasMenu) {
  Writer w;
  MainWindowState& s = w.world.state;
  s.captureallON.setChecked(true);
  s.menucreatestreetatlasfiles.setChecked(false);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_TRUE(s.menucreatestreetatlasfiles.checked());
  EXPECT_FALSE(s.intakePaused());
}

TEST(SaveFilesGates, ClosingStepsShowTheArchiveAndPostingButtons) {
  Writer w;
  MainWindowState& s = w.world.state;
  // The notice is shown first so that finding it hidden afterwards proves the closing steps hid
  // it.
  s.exportarchiveNotice.setVisible(true);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(s.exportarchive.caption(), "Current Data files available");
  EXPECT_TRUE(s.exportarchive.visible());
  EXPECT_FALSE(s.exportarchiveNotice.visible());
  EXPECT_TRUE(s.importtomapnow.visible());
  EXPECT_EQ(s.PGMmessage.text(), "Saving Files complete");
}

TEST(SaveFilesGates, TheIntakeGuardHoldsThroughEveryYield) {
  Writer w;
  w.everyStageOn();
  std::vector<std::string> tags;
  w.world.pump.onYield = [&] { tags.push_back(std::string(w.world.state.intakePaused() ? "STOP COMM" : "START COMM")); };
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(tags, std::vector<std::string>(9, "STOP COMM"));
  EXPECT_FALSE(w.world.state.intakePaused());
}

TEST(SaveFilesGates, ASingleValueGuardLiftedDuringAYieldStaysLifted) {
  Writer w;
  std::vector<std::string> tags;
  w.world.pump.onYield = [&] {
    tags.push_back(std::string(w.world.state.intakePaused() ? "STOP COMM" : "START COMM"));
    w.world.state.resumeIntake();  // as the posting driver does at its end
  };
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  ASSERT_GE(tags.size(), 2u);
  EXPECT_EQ(tags[0], "STOP COMM");
  EXPECT_EQ(tags[1], "START COMM");
}

TEST(SaveFilesGates, AFailingEventDuringAYieldIsRecordedAndTheWriterGoesOn) {
  Writer w;
  w.world.pump.onYield = [] { throw std::runtime_error("a handler failed"); };
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.savefilesErrors(), std::vector<int>(7, 5));  // one per yield
  EXPECT_EQ(w.lines("pinplotSA5now.txt").size(), 1u);
  EXPECT_FALSE(w.world.state.intakePaused());
}

TEST(SaveFilesFiles, TwoReportsWriteEveryFileWithItsHeaderOnce) {
  Writer w;
  w.everyStageOn();
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // A new minute gives the second report the waypoint name A-1431. Within the same minute the name
  // A-1430 would repeat and the TOPO! stage would not append the line.
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.51", "-122.49");
  const testing::TestWorld& f = w.world;
  EXPECT_EQ(f.file("pinplot.wpt"),
            "OziExplorer Waypoint File Version 1.1 CREATED BY PINPLOT\r\n"
            "WGS 84\r\n"
            "Reserved 2\r\n"
            "Above lines are created as default by Pinplot\r\n"
            "-1, 14:30, 45.5, -122.5,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/15/2026 14:30\r\n"
            "-1, 14:31, 45.51, -122.49,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/15/2026 14:31\r\n");
  EXPECT_EQ(f.file("pinplotID1.plt"),
            "OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT\r\n"
            "WGS 84\r\n"
            "Altitude is in Feet\r\n"
            "Reserved 3\r\n"
            "0,2,16711680,N0CALL              ,0,0,2,8421376\r\n"
            "50\r\n"
            "45.5, -122.5,0,   -777,, ,14:30\r\n"
            "45.51, -122.49,0,   -777,, ,14:31\r\n");
  const std::string mxf =
      "45.5, -122.5, \"A:14:30\", \"12/15/2026 14:30\", \"RT:N0CALL\", ff0000, 40\r\n"
      "45.51, -122.49, \"A:14:31\", \"12/15/2026 14:31\", \"RT:N0CALL\", ff0000, 40\r\n";
  const std::string rxf =
      "45.5, -122.5, \"A:14:30\", \"12/15/2026 14:30\", \"\", \"RT:N0CALL\", 800000, ff0000, 40\r\n"
      "45.51, -122.49, \"A:14:31\", \"12/15/2026 14:31\", \"\", \"RT:N0CALL\", 800000, ff0000, 40\r\n";
  EXPECT_EQ(f.file("pinplot.txf"), "45.5, -122.5, \"N0CALL\", ff0000\r\n45.51, -122.49, \"N0CALL\", ff0000\r\n");
  EXPECT_EQ(f.file("pinplot.mxf"), mxf);
  EXPECT_EQ(f.file("pinplothistory.mxf"), mxf);
  EXPECT_EQ(f.file("pinplot.rxf"), rxf);
  EXPECT_EQ(f.file("pinplothistory.rxf"), rxf);
  EXPECT_EQ(f.file("pinplotSA5.txt"), "45.5, -122.5, N0CALL, 12, 1, 2\r\n45.51, -122.49, N0CALL, 12, 1, 2\r\n");
  EXPECT_EQ(f.file("pinplotSA5now.txt"), "45.51, -122.49, N0CALL, 12, 1, 2\r\n");
  // The .tmp file holds the "now" file as it was before the latest rewrite, here the line of the
  // first report.
  EXPECT_EQ(f.file("pinplotSA5now.tmp"), "45.5, -122.5, N0CALL, 12, 1, 2\r\n");
  EXPECT_EQ(f.file("pinplotNGTOPO.txt"),
            "45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n45.51, -122.49, A-1431, 12/15/2026 1431, N0CALL\r\n");
  EXPECT_EQ(f.file("pinplotNGTOPOnow.txt"), "45.51, -122.49, A-1431, 12/15/2026 1431, N0CALL\r\n");
  EXPECT_EQ(f.file("pinplotNGTOPOnowCall.txt"), "45.51, -122.49, N0CALL, 12/15/2026 1431, A-1431\r\n");
  EXPECT_EQ(f.file("pinplotNGTOPOnowCall.tmp"), "45.5, -122.5, N0CALL, 12/15/2026 1430, A-1430\r\n");
  EXPECT_EQ(f.file("pinplot.olt"),
            "11111111\t12/15/2026 14:30:05.000\t1\t-122.50000\t45.50000\t-200\tCG\r\n"
            "11111111\t12/15/2026 14:31:05.000\t1\t-122.49000\t45.51000\t-200\tCG\r\n");
  // No temporary file of the atomic rewrites is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(w.world.root)) {
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
  }
}

TEST(SaveFilesFiles, AnExistingWaypointFileGetsNoHeaderEvenWhenEmpty) {
  Writer w;
  // Whether the header is written depends on the file being there, not on its size. An empty file
  // gets the waypoint line alone.
  w.world.writeFile("pinplot.wpt", "");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.world.file("pinplot.wpt"), "-1, 14:30, 45.5, -122.5,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/15/2026 14:30\r\n");
}

TEST(SaveFilesDuplicates, TheSameMarkerTwiceIsWrittenOnceButCallsignNowAndSpotfiresTwice) {
  Writer w;
  w.everyStageOn();
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // The list covers the latest save only. The duplicate skips everything from MapTech to TOPO!,
  // but callsign-now and SPOTFIRES still run.
  EXPECT_EQ(w.statuses, (std::vector<std::string>{kDupe, kNowCall, kSpotfires, kComplete}));
  for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplothistory.mxf", "pinplothistory.rxf",
                           "pinplotSA5.txt", "pinplotNGTOPO.txt"}) {
    EXPECT_EQ(w.lines(name).size(), 1u) << name;
  }
  // Four header lines plus one waypoint; the track file below has six header lines plus one point.
  EXPECT_EQ(w.lines("pinplot.wpt").size(), 4u + 1u);
  EXPECT_EQ(w.lines("pinplotID1.plt").size(), 6u + 1u);
  // SPOTFIRES appends, so the repeat adds a second line, whereas callsign-now replaces the
  // station's line and stays at one.
  EXPECT_EQ(w.lines("pinplot.olt").size(), 2u);
  EXPECT_EQ(w.lines("pinplotNGTOPOnowCall.txt").size(), 1u);
  // Both reports produced the same line, so the copy of the previous contents equals the new file.
  EXPECT_EQ(w.world.file("pinplotNGTOPOnowCall.tmp"), w.world.file("pinplotNGTOPOnowCall.txt"));
}

TEST(SaveFilesDuplicates, TheLastNonEmptyLineIsComparedIgnoringCase) {
  const struct {
    const char* description;
    bool preventdupes;
    // Receives the marker record that the report has just built, so the planted file can repeat it
    // exactly, vary it or bury it under another line.
    std::function<std::string(const std::string&)> mxfFrom;  // pinplot.mxf made from the marker record
    bool duplicate;
  } cases[] = {
      {"the record itself", true, [](const std::string& r) { return r + "\r\n"; }, true},
      {"empty lines after it", true, [](const std::string& r) { return "x\r\n" + r + "\r\n\r\n\n\r\n"; }, true},
      {"other letter case", true, [](const std::string& r) { return upper(r) + "\r\n"; }, true},
      {"no line end after it", true, [](const std::string& r) { return r; }, true},
      {"LF line ends", true, [](const std::string& r) { return "a\n" + r + "\n"; }, true},
      {"an earlier line only", true, [](const std::string& r) { return r + "\r\nsomething else\r\n"; }, false},
      {"prevention off", false, [](const std::string& r) { return r + "\r\n"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Writer w;
    w.world.state.preventdupes.setChecked(c.preventdupes);
    // Report and save are separate here because the planted file is made from mxfstring, which
    // exists only after the report, and must be on disk before the save reads it.
    w.report(1, "N0CALL", "45.5", "-122.5");
    w.world.writeFile("pinplot.mxf", c.mxfFrom(w.world.state.mxfstring.text()));
    w.save();
    // The Street Atlas file serves as the sign: the world is fresh, so the file exists only if the
    // report was not taken for a duplicate.
    EXPECT_EQ(w.world.hasFile("pinplotSA5.txt"), !c.duplicate);
  }
}

TEST(SaveFilesDuplicates, WithMapTechOffTheCheckComparesWithTheOldLastLine) {
  Writer w;
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // From here on no marker is added to pinplot.mxf, so its last line remains the one at 45.5. The
  // two reports at 45.6 are both compared with that line and both written, which makes three
  // lines.
  w.world.state.menucreatemaptechfiles.setChecked(false);
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  EXPECT_EQ(w.lines("pinplot.mxf").size(), 1u);
  EXPECT_EQ(w.lines("pinplotSA5.txt").size(), 3u);  // never a duplicate of the old marker
  EXPECT_EQ(w.lines("pinplotID1.plt").size(), 6u + 3u);
}

TEST(SaveFilesDuplicates, CaptureAllComparesTheStreetAtlasRecordWithTheNowFile) {
  Writer w;
  w.world.state.captureallON.setChecked(true);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  w.world.clock.advanceSeconds(60);  // a new minute: the Street Atlas record is the same
  w.report(1, "N0CALL", "45.5", "-122.5");
  w.save();
  // The Ozi status still shows for a duplicate in capture-all, so the status alone does not tell
  // that a waypoint was written. The line count below does.
  EXPECT_EQ(w.statuses, (std::vector<std::string>{kDupe, kOzi, kStreetAtlasNow, kComplete}));
  EXPECT_EQ(w.lines("pinplot.wpt").size(), 4u + 1u);  // the waypoint line is skipped
  EXPECT_EQ(w.lines("pinplotSA5now.txt").size(), 1u);
}

TEST(SaveFilesZeroPosition, NothingIsWrittenAndTheWarningShows) {
  const struct {
    const char* lat;
    const char* lon;
    std::size_t errorRecords;
  } cases[] = {{"0", "-122.5", 0}, {"45.5", "0", 0}, {"0.000", "-0", 0}, {"4530.00N", "-122.5", 1}, {"45.5", "", 1}};
  for (const auto& c : cases) {
    for (const bool captureAll : {false, true}) {
      SCOPED_TRACE(std::string(c.lat) + " " + c.lon + (captureAll ? " capture-all" : ""));
      Writer w;
      MainWindowState& s = w.world.state;
      s.soundon.setValue(0);
      s.captureallON.setChecked(captureAll);
      w.reportAndSave(1, "N0CALL", c.lat, c.lon);
      EXPECT_TRUE(filesPresent(w).empty());
      EXPECT_EQ(s.PGMmessage.text(), " WARNING!!! INVALID GPS DATA (zero's)");
      EXPECT_EQ(s.incomingdata.backColor(), 0xFFFF00u);
      EXPECT_EQ(w.world.sound.beeps, 1);
      EXPECT_EQ(w.savefilesErrors().size(), c.errorRecords);
      EXPECT_FALSE(s.intakePaused());
      EXPECT_FALSE(s.exportarchive.visible());
    }
  }
}

struct StaleCase {
  const char* description;
  const char* existing;
  // True when the point is appended to the file as it stands, false when the file is started again
  // with the station's own header.
  bool kept;
};

TEST(SaveFilesTrackFile, TheCallsignFieldOfTheFifthLineDecidesWhetherTheFileStillBelongsToTheStation) {
  // These are the first four lines. Each header below adds the fifth, whose fourth comma-separated
  // field is the callsign, and a sixth.
  const std::string header5 = "OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT\r\nWGS 84\r\n"
                              "Altitude is in Feet\r\nReserved 3\r\n";
  const std::string ownHeader = header5 + "0,2,16711680,N0CALL              ,0,0,2,8421376\r\n50\r\n";
  const std::string n9Header = header5 + "0,2,16711680,n0call-9              ,0,0,2,8421376\r\n50\r\n";
  const std::string lowerHeader = header5 + "0,2,16711680,n0call              ,0,0,2,8421376\r\n50\r\n";
  const std::string otherHeader = header5 + "0,2,16711680,K7ABC              ,0,0,2,8421376\r\n50\r\n";
  // The callsign is compared as a whole, without regard to letter case or the spaces after it, so
  // n0call matches and n0call-9 does not. A file that ends before line five is kept unless an
  // empty line comes first. A lone CR also ends a line: in the last row line five is x, and N0CALL
  // on line six comes too late. The pointers refer to the strings above, which must outlive this
  // table.
  const StaleCase cases[] = {
      {"its own header", ownHeader.c_str(), true},
      {"a callsign containing the station (N0CALL-9) is another station", n9Header.c_str(), false},
      {"its own callsign in other letters", lowerHeader.c_str(), true},
      {"another station's header", otherHeader.c_str(), false},
      {"fewer than five lines without the station", "a\r\nb\r\n", true},
      {"an empty file", "", true},
      {"an empty line before the station", "a\r\n\r\nN0CALL\r\n", false},
      {"the station on line six", "1\r\n2\r\n3\r\n4\r\n5\r\nN0CALL\r\n", false},
      {"the station on line five, no line end", "1\r\n2\r\n3\r\n4\r\n0,2,1,N0CALL", true},
      {"the station elsewhere than the callsign field", "N0CALL\r\n2\r\n3\r\n4\r\n0,2,N0CALL,K7ABC\r\n", false},
      {"lone CR line ends", "1\r2\r3\r4\rx\rN0CALL\r", false},
  };
  const std::string point = "45.5, -122.5,0,   -777,, ,14:30\r\n";
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.description);
    Writer w;
    w.world.writeFile("pinplotID1.plt", c.existing);
    w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
    // A kept file gains the point and nothing else, so an empty one gets no header. For a replaced
    // file the old contents are gone and the header and one point remain.
    const std::string expected = c.kept ? std::string(c.existing) + point : ownHeader + point;
    EXPECT_EQ(w.world.file("pinplotID1.plt"), expected);
  }
}

TEST(SaveFilesTrackFile, TheFirstSlotHoldingTheStationNamesTheFileAndLivePostTakesTheLast) {
  Writer w;
  MainWindowState& s = w.world.state;
  // Slots 2 and 5 hold the same station in different letter case. The track file search stops at
  // the first match and is named after slot 2, while live posting goes on to the last and draws on
  // track 5.
  s.slots[2].CallsignID.setText("N0CALL");
  s.slots[5].CallsignID.setText("n0call");
  s.Option7LivePostOzi.setValue(1);
  s.incomingdata.setText("N0CALL>APRS:!4530.00N/12230.00W>");
  w.reportAndSave(2, "N0CALL", "45.5", "-122.5");
  EXPECT_TRUE(w.world.hasFile("pinplotID2.plt"));
  EXPECT_FALSE(w.world.hasFile("pinplotID5.plt"));
  // The old waypoint is deleted by name before the new one is created; in the other order the
  // delete would take the new one with it.
  EXPECT_EQ(w.world.ozi.calls,
            (std::vector<std::string>{
                "oziDeleteWpByName N0CALL", "oziCreateTrackPoint 5 0 45.5 -122.5 -777 -1",
                "oziCreateWP N0CALL 0 45.5 -122.5 0 -1 4 0 0 0 255 0 [N0CALL>APRS,WIDE2-1:!4530.00N/12230.00W>] 10 0 17",
                "oziRefreshMap", "oziSaveWPfile pinplotOziBackup.wpt"}));
  EXPECT_FALSE(w.world.hasFile("pinplot.wpt"));
}

TEST(SaveFilesTrackFile, AStationInNoSlotIsRecordedAndTheRestGoesOn) {
  Writer w;
  w.report(1, "N0CALL", "45.5", "-122.5");
  // The report has just put N0CALL into slot 1, so the text must be overwritten after it and
  // before the save. No slot then matches and the track file cannot be named.
  w.world.state.slots[1].CallsignID.setText("CALL ID-1");
  w.save();
  EXPECT_EQ(w.savefilesErrors(), std::vector<int>{52});
  EXPECT_TRUE(w.world.hasFile("pinplotSA5now.txt"));
}

TEST(SaveFilesLivePost, AMissingLibraryCostsFiveRecordsPerReport) {
  Writer w;
  w.world.ozi.fail = true;
  w.world.state.Option7LivePostOzi.setValue(1);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // Live posting makes five library calls, and each failure is logged on its own without giving up
  // the rest.
  EXPECT_EQ(w.savefilesErrors(), std::vector<int>(5, 53));
  EXPECT_TRUE(w.world.hasFile("pinplotID1.plt"));
  EXPECT_TRUE(w.world.hasFile("pinplotSA5now.txt"));
}

TEST(SaveFilesNowFiles, TheNewestLineComesFirstAndReplacesOnlyTheSameStationsLine) {
  Writer w;
  w.everyStageOn();
  w.reportAndSave(2, "N0CALL-9", "45.2", "-122.9");
  w.reportAndSave(3, "K7ABC", "44.9", "-123.1");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.world.file("pinplotSA5now.txt"),
            "45.5, -122.5, N0CALL, 12, 1, 2\r\n44.9, -123.1, K7ABC, 12, 1, 3\r\n45.2, -122.9, N0CALL-9, 12, 1, 1\r\n")
      << "N0CALL's report keeps N0CALL-9's line";
  EXPECT_EQ(w.world.file("pinplotSA5now.tmp"),
            "44.9, -123.1, K7ABC, 12, 1, 3\r\n45.2, -122.9, N0CALL-9, 12, 1, 1\r\n");
  EXPECT_EQ(w.world.file("pinplotNGTOPOnowCall.txt"),
            "45.5, -122.5, N0CALL, 12/15/2026 1430, A-1430\r\n44.9, -123.1, K7ABC, 12/15/2026 1430, C-1430\r\n"
            "45.2, -122.9, N0CALL-9, 12/15/2026 1430, B-1430\r\n");
  // The planted line has the callsign in lower case. K7ABC's report moves its own line to the top,
  // and N0CALL's must then replace the lower-case line instead of adding a third.
  w.world.writeFile("pinplotSA5now.txt", "45.5, -122.5, n0call, 12, 1, 2\r\n44.9, -123.1, K7ABC, 12, 1, 3\r\n");
  w.reportAndSave(3, "K7ABC", "44.8", "-123.1");
  w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  EXPECT_EQ(w.world.file("pinplotSA5now.txt"), "45.6, -122.5, N0CALL, 12, 1, 2\r\n44.8, -123.1, K7ABC, 12, 1, 3\r\n")
      << "the station compared without regard to letter case";
}

// A map program reading the "now" files while reports arrive: it never finds one missing, empty
// or ending in the middle of a line.
TEST(SaveFilesNowFiles, AReaderNeverFindsANowFileMissingOrHalfWritten) {
  Writer w;
  w.everyStageOn();
  // The empty first entry makes the index equal to the slot number.
  const char* const stations[] = {"", "N0CALL", "K7ABC-9", "W7XYZ"};
  // The files must exist before the reader starts, or it would report them missing for a reason
  // that has nothing to do with rewriting.
  for (int slot = 1; slot <= 3; ++slot) w.reportAndSave(slot, stations[slot], "45.5", "-122.5");
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  // Filled by the reader thread without a lock, so the main thread must not touch it until after
  // the join.
  std::vector<std::string> faults;
  std::thread reader([&] {
    const char* const names[] = {"pinplotSA5now.txt", "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt"};
    while (!done) {
      for (const char* name : names) {
        std::ifstream in(w.world.root / name, std::ios::binary);
        if (!in) {
          faults.push_back(std::string(name) + " missing");
          continue;
        }
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size is tested first because size() - 2 would wrap around for shorter contents and
        // make substr throw. A file cut in mid-line lacks the final CR LF.
        if (content.size() < 2 || content.substr(content.size() - 2) != "\r\n") faults.push_back(name + (": " + content));
        ++reads;
      }
    }
  });
  for (int i = 0; i < 300; ++i) {
    const int slot = 1 + i % 3;
    // The latitude changes on each pass, from 45.0 to 45.299, so no report is dropped as a
    // duplicate and the files really are rewritten.
    w.reportAndSave(slot, stations[slot], "45." + std::to_string(i), "-122.5");
  }
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
}

TEST(SaveFilesNowFiles, InTacticalModeAnEarlierLabelledLineOfTheStationStays) {
  Writer w;
  MainWindowState& s = w.world.state;
  // The Street Atlas line now carries Rescue 1 in the callsign's place. The search for N0CALL
  // finds no such line, so the old one stays below the new one.
  s.slots[1].Teamname.setText("Rescue 1");
  s.CheckMapTacticalNames.setValue(1);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  EXPECT_EQ(w.world.file("pinplotSA5now.txt"),
            "45.6, -122.5, Rescue 1, 12, 1, 2\r\n45.5, -122.5, Rescue 1, 12, 1, 2\r\n");
}

TEST(SaveFilesTopoNow, OneLinePerSlotInSlotOrder) {
  Writer w;
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // Slot 3 reports before slot 2, so the order expected below can come from the slots and not from
  // the arrival of the reports.
  w.reportAndSave(3, "K7ABC", "44.9", "-123.1");
  w.reportAndSave(2, "W7XYZ", "45.2", "-122.9");
  EXPECT_EQ(w.world.file("pinplotNGTOPOnow.txt"),
            "45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n"
            "45.2, -122.9, B-1430, 12/15/2026 1430, W7XYZ\r\n"
            "44.9, -123.1, C-1430, 12/15/2026 1430, K7ABC\r\n");
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(3, "K7ABC", "44.8", "-123.1");
  // Slot 3's line is replaced where it stands, so it is still the third.
  EXPECT_EQ(w.lines("pinplotNGTOPOnow.txt")[2], "44.8, -123.1, C-1431, 12/15/2026 1431, K7ABC");
  EXPECT_EQ(w.world.sound.beeps, 0);
}

TEST(SaveFilesTopoNow, AHandEditedLineOfNoSlotGoesWithOneBeep) {
  Writer w;
  w.world.state.soundon.setValue(0);
  // The C line is recognised as slot 3's and survives although slot 3 has not reported. The blank
  // line goes without a beep and the note with one, even though the sound switch is off.
  w.world.writeFile("pinplotNGTOPOnow.txt",
                    "44.9, -123.1, C-1425, 12/15/2026 1425, K7ABC\r\n\r\nmy own note\r\n");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.world.file("pinplotNGTOPOnow.txt"),
            "45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n44.9, -123.1, C-1425, 12/15/2026 1425, K7ABC\r\n");
  EXPECT_EQ(w.world.sound.beeps, 1);
}

TEST(SaveFilesTopoNow, ALabelCountsOnlyAtTheStartOfTheThirdField) {
  Writer w;
  w.world.state.slots[1].Teamname.setText("A");  // a label found inside nearly any line
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // The callsign KA7ABC contains the label A. A search through the whole line would credit this
  // record to slot 1; its third field, B-1430, shows that it belongs to slot 2.
  w.reportAndSave(2, "KA7ABC", "45.2", "-122.9");
  EXPECT_EQ(w.world.file("pinplotNGTOPOnow.txt"),
            "45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n45.2, -122.9, B-1430, 12/15/2026 1430, KA7ABC\r\n");
}

TEST(SaveFilesTopoNow, AnEmptyTacticalNameStillLandsInItsSlot) {
  Writer w;
  MainWindowState& s = w.world.state;
  // An empty name would match the start of any field, so the lines have to be recognised by the
  // fallback label that the records carry.
  s.slots[1].Teamname.setText("");
  s.CheckMapTacticalNames.setValue(1);
  w.reportAndSave(2, "W7XYZ", "45.2", "-122.9");  // labelled Tac2
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");  // labelled TacA
  EXPECT_EQ(w.world.file("pinplotNGTOPOnow.txt"),
            "45.5, -122.5, TacA-1430, 12/15/2026 1430, N0CALL\r\n45.2, -122.9, Tac2-1430, 12/15/2026 1430, W7XYZ\r\n");
}

TEST(SaveFilesTopo, ASecondWaypointOfTheSlotInOneMinuteBeepsAndIsNotAppended) {
  for (const bool sound : {true, false}) {
    Writer w;
    w.world.state.soundon.setValue(sound ? 1 : 0);
    w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
    // The position differs, so the marker check lets the report through, but the clock has not
    // moved and the name A-1430 is used again. The running file keeps the first line while the
    // "now" file takes the new position.
    w.reportAndSave(1, "N0CALL", "45.51", "-122.5");
    EXPECT_EQ(w.lines("pinplotNGTOPO.txt").size(), 1u);
    EXPECT_EQ(w.lines("pinplotNGTOPOnow.txt"),
              std::vector<std::string>{"45.51, -122.5, A-1430, 12/15/2026 1430, N0CALL"});
    EXPECT_EQ(w.statuses, (std::vector<std::string>{kDupe, kMapTech, kOzi, kStreetAtlas, kStreetAtlasNow, kTopo,
                                                    "NGTOPO....DUPLICATE TIMESTAMP WAYPOINT NAME", kComplete}));
    // This beep follows the sound switch, unlike the one for a zero position.
    EXPECT_EQ(w.world.sound.beeps, sound ? 1 : 0);
  }
}

TEST(SaveFilesTopo, OnlyANonEmptyThirdFieldFoundInTheRecordCounts) {
  // The third field of an existing line is trimmed and looked up inside the new record, not the
  // other way round. That is why the shorter A-14 blocks the append, as does N0CALL, which occurs
  // in the record's last field. An empty field is passed over, since it would be found in any
  // record.
  const struct {
    const char* existing;
    bool taken;
  } cases[] = {
      {"\r\n\r\n", false},
      {"45, -122\r\n", false},                         // two fields
      {"45, -122,   , x\r\n", false},                  // an empty third field
      {"45, -122, B-1430, x\r\n", false},              // another slot's name
      {"45, -122, a-1430, x\r\n", true},               // letter case ignored
      {"45, -122, A-1430", true},                      // no line end
      {"1,2,  N0CALL  ,x\r\n", true},                  // found anywhere in the record
      {"45\r-122, A-1430, x\r\n", false},              // a lone CR ends a line: the third field is x
      {"45, -122, A-14\n", true},                      // a part of the name
      {"\"45, -122\", A-1430, x\r\n", true},           // quotes are plain: the comma inside them splits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    Writer w;
    w.world.writeFile("pinplotNGTOPO.txt", c.existing);
    w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
    const std::string appended = "45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n";
    EXPECT_EQ(w.world.file("pinplotNGTOPO.txt"), c.taken ? std::string(c.existing) : c.existing + appended);
  }
}

TEST(SaveFilesSpotfires, OnlyPositionsInsideOregonAreWritten) {
  Writer w;
  w.world.state.ODFcheckbox.setValue(1);
  // Latitude 47 lies north of the bounds, so the file is not even created, yet the run still ends
  // with the usual closing status.
  w.reportAndSave(1, "N0CALL", "47", "-122.5");
  EXPECT_FALSE(w.world.hasFile("pinplot.olt"));
  EXPECT_EQ(w.statuses.back(), kComplete);
  // The south-west corner counts as inside, so this report creates the file and its line is the
  // only one there.
  w.reportAndSave(1, "N0CALL", "42", "-124.6");
  EXPECT_EQ(w.world.file("pinplot.olt"), "11111111\t12/15/2026 14:30:05.000\t1\t-124.60000\t42.00000\t-200\tCG\r\n");
}

}  // namespace
}  // namespace pinplot
