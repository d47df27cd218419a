/*
 * Drives DlOziApi against a test library that appends one line per call to a file, then compares
 * that file with the arguments passed in. The library reads the file's path from the environment
 * at each call, so a RecordedCalls object has to exist before the first call. Failures arrive as
 * PinplotError: 53 when no candidate library loads, 453 when the library lacks the function. The
 * last fixture goes through savefiles() instead, where the same failures end up as records in
 * pinplot.err and do not stop the save.
 */
#include "platform/dl/dl_ozi_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/error.h"
#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::TestWorld;

const std::string kTestLibrary = std::string(PINPLOT_LIB_DIR) + "/liboziapi.so";

// Points the test library's call record at a file of the world.
class RecordedCalls {
 public:
  // setenv copies the path, so the temporary string may go at once. The world is kept by reference
  // and has to outlive this object.
  explicit RecordedCalls(const TestWorld& world) : world_(world) {
    ::setenv("PINPLOT_OZI_RECORD", (world.root / "ozi-calls.txt").c_str(), 1);
  }
  // Without the variable the library still counts its calls but writes nothing, so later tests
  // leave no lines in this world's file.
  ~RecordedCalls() { ::unsetenv("PINPLOT_OZI_RECORD"); }
  std::string text() const { return world_.file("ozi-calls.txt"); }

 private:
  const TestWorld& world_;
};

// Gives 0 when the call throws nothing. Exceptions of other types pass through and fail the test.
int errorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const PinplotError& e) {
    return e.number();
  }
  return 0;
}

TEST(DlOziApi, PassesEveryArgumentAsTheLibraryExpectsIt) {
  TestWorld world;
  RecordedCalls calls(world);
  DlOziApi ozi({kTestLibrary});
  ozi.oziDeleteWpByName("N0CALL-9");
  // The record prints doubles with 15 significant digits, just enough for -122.676583333333 to
  // come back unchanged, while -777.0 is printed as -777.
  ozi.oziCreateTrackPoint(5, 0, 45.5, -122.676583333333, -777.0, -1.0);
  OziWaypoint w{"N0CALL-9", 0, 45.5, -122.5, 0.0, -1.0, 4, 0, 0, 0, 65535, 0, "N0CALL-9>APRS:!4530.00N/12230.00W>",
                10, 0, 17};
  ozi.oziCreateWP(w);
  // Takes no argument here, but the library's function expects a string reference; the empty
  // brackets in the record show that it got an empty string and not null.
  ozi.oziRefreshMap();
  ozi.oziSaveWPfile("pinplotOziBackup.wpt");
  EXPECT_EQ(ozi.loadedFrom(), kTestLibrary);
  EXPECT_EQ(calls.text(),
            "oziDeleteWpByName [N0CALL-9]\n"
            "oziCreateTrackPoint 5 0 45.5 -122.676583333333 -777 -1\n"
            "oziCreateWP [N0CALL-9] 0 45.5 -122.5 0 -1 4 0 0 0 65535 0 [N0CALL-9>APRS:!4530.00N/12230.00W>] 10 0 17\n"
            "oziRefreshMap []\n"
            "oziSaveWPfile [pinplotOziBackup.wpt]\n");
}

TEST(DlOziApi, ReturnsTheLibrarysResult) {
  TestWorld world;
  RecordedCalls calls(world);
  DlOziApi ozi({kTestLibrary});
  const std::int32_t first = ozi.oziRefreshMap();
  // The count is a global of the library and may already have been raised by earlier tests, so
  // only the step from one call to the next is fixed.
  EXPECT_EQ(ozi.oziRefreshMap(), first + 1);  // the stand-in counts its calls
}

TEST(DlOziApi, EveryCallFailsWhileTheLibraryCannotBeFound) {
  // One candidate is a full path and the other a bare name, so both ways of looking fail.
  // Construction itself must not throw; the error belongs to the calls.
  DlOziApi ozi({"/nonexistent/liboziapi.so", "liboziapi-not-installed.so"});
  const std::function<void()> calls[] = {
      [&] { ozi.oziDeleteWpByName("X"); },
      [&] { ozi.oziCreateTrackPoint(1, 0, 1, 1, -777, -1); },
      [&] { ozi.oziCreateWP(OziWaypoint{}); },
      [&] { ozi.oziRefreshMap(); },
      [&] { ozi.oziSaveWPfile("pinplotOziBackup.wpt"); },
  };
  for (const auto& call : calls) EXPECT_EQ(errorNumberOf(call), 53);
  EXPECT_EQ(ozi.loadedFrom(), "");
}

TEST(DlOziApi, LaterCandidatesAreTriedAndALaterCallLoadsTheLibrary) {
  TestWorld world;
  RecordedCalls calls(world);
  DlOziApi ozi({"/nonexistent/liboziapi.so", kTestLibrary});
  ozi.oziSaveWPfile("a.wpt");
  EXPECT_EQ(ozi.loadedFrom(), kTestLibrary);
  EXPECT_EQ(calls.text(), "oziSaveWPfile [a.wpt]\n");
}

TEST(DlOziApi, AFunctionMissingFromTheLibraryFailsOnItsOwn) {
  DlOziApi ozi({"libm.so.6"});  // loads, but has none of the functions
  try {
    ozi.oziRefreshMap();
    FAIL() << "a missing function was called";
  } catch (const PinplotError& e) {
    // 453 and not 53: the library was found, and only the entry point is absent. The description
    // names the function that was asked for.
    EXPECT_EQ(e.number(), 453);
    EXPECT_EQ(e.description(), "Can't find DLL entry point oziRefreshMap in oziapi");
  }
}

TEST(DlOziApi, LooksBesideTheProgramThenOnTheLibraryPath) {
  const std::vector<std::string> candidates = defaultOziLibraryCandidates();
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], std::string(PINPLOT_BIN_DIR) + "/liboziapi.so");
  EXPECT_EQ(candidates[1], "liboziapi.so");
}

// The writer's live-post stage through the real loader: with the library, the five calls reach
// it; without, five error records, and the rest of the save goes on.
class LivePostThroughLibrary : public ::testing::Test {
 protected:
  // No decoder runs here, so the window fields and the report are filled by hand with the same
  // position. makestrings comes last because it builds the records from what was set before it.
  void SetUp() override {
    MainWindowState& s = world.state;
    s.slots[2].CallsignID.setText("N0CALL");
    s.callsign.setText("N0CALL");
    s.trackname.setText("N0CALL");
    s.latitude.setText("45.5");
    s.longitude.setText("-122.5");
    s.incomingdata.setText("N0CALL>APRS:!4530.00N/12230.00W>");
    s.Option7LivePostOzi.setValue(1);
    report = Report{.station = "N0CALL", .track = "N0CALL"};
    report.latitude = "45.5";
    report.longitude = "-122.5";
    report.latitudeDegrees = 45.5;
    report.longitudeDegrees = -122.5;
    report.slot = 2;  // only a matched report is saved, and gets its records
    records = makestrings(world.ctx, report);
  }
  // Swaps the adapter in for this one save and then puts the world's own back, since `ozi` is a
  // local of the test and the platform would otherwise keep a reference to a dead object.
  void save(OziApi& ozi) {
    world.platform.use(ozi);
    savefiles(world.ctx, report, records);
    world.platform.use(world.ozi);
  }
  TestWorld world;
  Report report;
  OutputRecords records;
};

TEST_F(LivePostThroughLibrary, SendsTheReportToTheLibrary) {
  RecordedCalls calls(world);
  DlOziApi ozi({kTestLibrary});
  save(ozi);
  EXPECT_EQ(calls.text(),
            "oziDeleteWpByName [N0CALL]\n"
            "oziCreateTrackPoint 2 0 45.5 -122.5 -777 -1\n"
            "oziCreateWP [N0CALL] 0 45.5 -122.5 0 -1 4 0 0 0 255 0 [N0CALL>APRS:!4530.00N/12230.00W>] 10 0 17\n"
            "oziRefreshMap []\n"
            "oziSaveWPfile [pinplotOziBackup.wpt]\n");
  EXPECT_FALSE(world.hasFile("pinplot.err"));
  // With live posting on, the waypoint goes to the library and no waypoint file is written.
  EXPECT_FALSE(world.hasFile("pinplot.wpt"));
}

TEST_F(LivePostThroughLibrary, AMissingLibraryCostsFiveRecordsAndAWarning) {
  DlOziApi ozi({"/nonexistent/liboziapi.so"});
  save(ozi);
  // Each record begins and ends with its own line break. The time is the same in all five because
  // the world's clock stands still.
  const std::string record = "\r\nERROR  53File not found: oziapi in SUB SAVEFILES 12/15/2026 2:30:05 PM\r\n";
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += record;
  EXPECT_EQ(world.file("pinplot.err"), expected);
  // The track file, the lifted pause and the warning show that the save ran to its end after five
  // failed calls.
  EXPECT_TRUE(world.hasFile("pinplotID2.plt"));
  EXPECT_FALSE(world.state.intakePaused());
  EXPECT_EQ(world.state.PGMmessage.text(), " WARNING!!! Saving Files failed on OziExplorer (see pinplot.err)");
}

}  // namespace
}  // namespace pinplot
