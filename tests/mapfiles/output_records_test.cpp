#include <gtest/gtest.h>

#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The records member holds the result of the latest build alone, while the state fields keep their
// text until a later build writes them again. A test that builds twice can therefore tell the two
// kinds of output apart.
class RecordsTest : public WorldTest {
 protected:
  // The report as the decoder and the slot steps leave it for the record builder.
  void decoded(const std::string& station, const std::string& lat, const std::string& lon, int slot) {
    // The station goes into the window field as well as the report so that the two agree. The
    // report is replaced whole, so nothing from an earlier call stays in it, but state such as the
    // team names does stay.
    state.trackname.setText(station);
    report = Report{.station = station, .track = station};
    report.latitude = lat;
    report.longitude = lon;
    report.slot = slot;
  }
  void build() { records = makestrings(ctx, report); }
  Report report;
  OutputRecords records;
  void tactical(bool on) {
    // Tactical mode needs the box both enabled and ticked, so the helper enables it in either case
    // and lets the tick alone decide.
    state.CheckMapTacticalNames.setEnabled(true);
    state.CheckMapTacticalNames.setValue(on ? 1 : 0);
  }
};

TEST_F(RecordsTest, WorkedLayoutWithSlotLetters) {
  decoded("N0CALL", "45.5", "-122.676583333333", 1);
  build();
  EXPECT_EQ(state.txfstring.text(), "45.5, -122.676583333333, \"N0CALL\", ff0000");
  EXPECT_EQ(state.rxfstring.text(),
            "45.5, -122.676583333333, \"A:14:30\", \"12/15/2026 14:30\", \"\", \"RT:N0CALL\", 800000, ff0000, 40");
  EXPECT_EQ(state.mxfstring.text(),
            "45.5, -122.676583333333, \"A:14:30\", \"12/15/2026 14:30\", \"RT:N0CALL\", ff0000, 40");
  // The waypoint record writes the slot colour in decimal: ff0000 in the track record is 16711680
  // here.
  EXPECT_EQ(state.wptstring.text(),
            "-1, 14:30, 45.5, -122.676583333333,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/15/2026 14:30");
  EXPECT_EQ(state.pltstring.text(), "45.5, -122.676583333333,0,   -777,, ,14:30");
  EXPECT_EQ(state.sa5string.text(), "45.5, -122.676583333333, N0CALL, 12, 1, 2");
  EXPECT_EQ(records.ngtopostring, "45.5, -122.676583333333, A-1430, 12/15/2026 1430, N0CALL");
  EXPECT_EQ(records.ngtoponowcallstring, "45.5, -122.676583333333, N0CALL, 12/15/2026 1430, A-1430");
  // SPOTFIRES puts longitude before latitude and rounds both to five decimals, so
  // -122.676583333333 becomes -122.67658 and 45.5 becomes 45.50000.
  EXPECT_EQ(records.oltstring, "11111111\t12/15/2026 14:30:05.000\t1\t-122.67658\t45.50000\t-200\tCG");
  EXPECT_EQ(records.ozicolor, "16711680");
  EXPECT_EQ(records.reporttime, "14:30");
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

TEST_F(RecordsTest, WorkedLayoutWithTacticalNames) {
  decoded("W7XYZ-9", "44.05", "-121.3", 4);
  state.slots[4].Teamname.setText("ENG12/WT");
  tactical(true);
  build();
  // The track record and the callsign-now record keep the callsign and the letter.
  EXPECT_EQ(state.txfstring.text(), "44.05, -121.3, \"W7XYZ-9\", 800080");
  // The marker name changes its separator with the mode: a slot letter is joined to the time by a
  // colon, as in A:14:30, and a team name by an at sign.
  EXPECT_EQ(state.rxfstring.text(),
            "44.05, -121.3, \"ENG12/WT@14:30\", \"12/15/2026 14:30\", \"\", \"RT:W7XYZ-9\", 800000, 800080, 40");
  EXPECT_EQ(state.mxfstring.text(), "44.05, -121.3, \"ENG12/WT@14:30\", \"12/15/2026 14:30\", \"RT:W7XYZ-9\", 800080, 40");
  EXPECT_EQ(state.wptstring.text(), "-1, 14:30, 44.05, -121.3,  , 3, 1, 0, 0, 8388736, ENG12/WT @ 12/15/2026 14:30");
  EXPECT_EQ(state.pltstring.text(), "44.05, -121.3,0,   -777,, ,14:30");
  EXPECT_EQ(state.sa5string.text(), "44.05, -121.3, ENG12/WT, 12, 1, 4");
  EXPECT_EQ(records.ngtopostring, "44.05, -121.3, ENG12/WT-1430, 12/15/2026 1430, W7XYZ-9");
  EXPECT_EQ(records.ngtoponowcallstring, "44.05, -121.3, W7XYZ-9, 12/15/2026 1430, D-1430");
  // The slash in the team name ENG12/WT splits it into the identifier in front and the code at the
  // end of the line.
  EXPECT_EQ(records.oltstring, "ENG12\t12/15/2026 14:30:05.000\t4\t-121.30000\t44.05000\t400\tWT");
}

TEST_F(RecordsTest, TheSlotTableIsChosenByTheMatchedSlot) {
  // For slots 1 to 4 ozicolor is the code in decimal, such as 8000 hex giving 32768, but slots 5
  // to 8 share 65535 whatever their code. The street colour is not the slot number either: slot 1
  // gives 2 and slot 2 gives 1, while slots 5 to 8 have colour 0 and differ by symbol.
  const struct {
    int number;
    const char* code;
    const char* street;  // symbol, 1, colour
    const char* ozicolor;
    const char* pointName;
    const char* slot;    // SPOTFIRES slot number
    const char* offset;  // SPOTFIRES offset
  } rows[] = {
      {1, "ff0000", "12, 1, 2", "16711680", "A:14:30", "1", "-200"},
      {2, "ff", "12, 1, 1", "255", "B:14:30", "2", "-400"},
      {3, "8000", "12, 1, 3", "32768", "C:14:30", "3", "200"},
      {4, "800080", "12, 1, 4", "8388736", "D:14:30", "4", "400"},
      {5, "0", "16, 1, 0", "65535", "E:14:30", "5", "-600"},
      {6, "800000", "46, 1, 0", "65535", "F:14:30", "6", "-800"},
      {7, "80", "47, 1, 0", "65535", "G:14:30", "7", "600"},
      {8, "ff00ff", "14, 1, 0", "65535", "H:14:30", "8", "800"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    decoded("N0CALL", "45.5", "-122.5", row.number);
    build();
    EXPECT_EQ(state.sa5string.text(), std::string("45.5, -122.5, N0CALL, ") + row.street);
    EXPECT_EQ(records.ozicolor, row.ozicolor);
    EXPECT_EQ(state.mxfstring.text(), std::string("45.5, -122.5, \"") + row.pointName +
                                          "\", \"12/15/2026 14:30\", \"RT:N0CALL\", " + row.code + ", 40");
    EXPECT_EQ(records.oltstring, std::string("11111111\t12/15/2026 14:30:05.000\t") + row.slot +
                                   "\t-122.50000\t45.50000\t" + row.offset + "\tCG");
  }
}

TEST_F(RecordsTest, TacticalModeNeedsTheBoxEnabledAndTicked) {
  decoded("N0CALL", "45.5", "-122.5", 3);
  state.slots[3].Teamname.setText("Rescue 3");
  // The report stays the same through the three builds, so the change from Rescue 3-1430 to C-1430
  // can come from nothing but the box.
  const struct {
    bool enabled;
    int value;
    const char* name;
  } cases[] = {{true, 1, "Rescue 3-1430"}, {false, 1, "C-1430"}, {true, 0, "C-1430"}};
  for (const auto& c : cases) {
    state.CheckMapTacticalNames.setEnabled(c.enabled);
    state.CheckMapTacticalNames.setValue(c.value);
    build();
    EXPECT_EQ(records.ngtopostring, std::string("45.5, -122.5, ") + c.name + ", 12/15/2026 1430, N0CALL");
  }
}

TEST_F(RecordsTest, AnEmptyTacticalNameIsLabelledTacAndTheLetter) {
  decoded("N0CALL", "45.5", "-122.5", 3);
  state.slots[3].Teamname.setText("");
  tactical(true);
  build();
  EXPECT_NE(state.mxfstring.text().find("\"TacC@14:30\""), std::string::npos);
  EXPECT_NE(state.wptstring.text().find(", TacC @ "), std::string::npos);
  EXPECT_EQ(state.sa5string.text(), "45.5, -122.5, TacC, 12, 1, 3");
  EXPECT_EQ(records.ngtopostring, "45.5, -122.5, TacC-1430, 12/15/2026 1430, N0CALL");
}

TEST_F(RecordsTest, SpotfiresIdentifierAndCodeComeFromTheSlotLabel) {
  // The label is split at its first slash and the code is cut to two characters, so E1/WTX/Z gives
  // E1 and WT. Without a slash both parts take their defaults, 11111111 and CG. With a slash, a
  // side that has no text stays empty and gets no default.
  const struct {
    const char* label;
    const char* identifier;
    const char* code;
  } cases[] = {
      {"ABC/XY", "ABC", "XY"},      {"/X", "", "X"},           {"AB/", "AB", ""},
      {"ABC", "11111111", "CG"},    {"E1/WTX/Z", "E1", "WT"},  {"", "11111111", "CG"},  // "" labels as TacA
  };
  for (const auto& c : cases) {
    decoded("N0CALL", "45.5", "-122.5", 1);
    state.slots[1].Teamname.setText(c.label);
    tactical(false);  // the label counts in both modes
    build();
    EXPECT_EQ(records.oltstring, std::string(c.identifier) + "\t12/15/2026 14:30:05.000\t1\t-122.50000\t45.50000\t-200\t" +
                                   c.code)
        << c.label;
  }
}

TEST_F(RecordsTest, OregonBoundsIncludeThePointsOnABound) {
  // The limits are latitude 42 to 46.23 and longitude -124.6 to -116.4, compared after rounding to
  // five decimals. So 41.999995 becomes 42.00000 and is inside, while 41.99999 has nothing to
  // round and stays outside.
  const struct {
    const char* lat;
    const char* lon;
    bool inside;
    const char* fault;
  } cases[] = {
      {"45", "-120", true, "well inside"},
      {"42", "-124.6", true, "south-west corner is inside"},
      {"46.23", "-116.4", true, "north-east corner is inside"},
      {"41.99999", "-120", false, "just south"},
      {"46.23001", "-120", false, "just north"},
      {"45", "-116.39999", false, "just east"},
      {"45", "-124.60001", false, "just west"},
      {"41.999995", "-120", true, "rounds to 42.00000 first"},
      {"46.230004", "-120", true, "rounds to 46.23000 first"},
      {"47", "-120", false, "north"},
      {"45", "120", false, "eastern hemisphere"},
  };
  for (const auto& c : cases) {
    decoded("N0CALL", c.lat, c.lon, 1);
    build();
    EXPECT_EQ(records.oltstring != "outoforegon", c.inside) << c.fault;
  }
  // Being outside is an ordinary result and must not reach the error log.
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

TEST_F(RecordsTest, APositionThatIsNotANumberIsOutsideAndLogged) {
  // The good build comes first so that oltstring holds a real line, which the bad position then
  // has to replace with the outside marker.
  decoded("N0CALL", "45.5", "-122.5", 1);
  build();
  decoded("N0CALL", "4530.00N", "-122.5", 1);
  build();
  EXPECT_EQ(records.oltstring, "outoforegon");
  // The other records carry the text as it stands.
  EXPECT_EQ(state.sa5string.text(), "4530.00N, -122.5, N0CALL, 12, 1, 2");
  const std::string record = "\r\nERROR  13Type mismatch in SUB MAKESTRINGS 12/15/2026 2:30:05 PM\r\n";
  EXPECT_EQ(world.file("pinplot.err"), record + record);  // the SPOTFIRES line and the bounds test
}

TEST_F(RecordsTest, AReportNoTrackedSlotMatchedBuildsNoRecordsButLogsAPositionThatIsNotANumber) {
  decoded("N0CALL", "45.5", "-122.5", 1);
  build();
  const struct {
    const char* lat;
    const char* lon;
    int records;  // error records written
  } cases[] = {
      {"44.05", "-121.3", 0},
      {"4530.00N", "-122.5", 2},  // as the SPOTFIRES line and the bounds test of a matched report
      {"45.5", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
    // Errors are appended to the log, so it is emptied before each case to count that case's
    // records alone.
    world.writeFile("pinplot.err", "");
    decoded("W7XYZ-9", c.lat, c.lon, 0);
    build();
    // The shown records of the last matched report stay; this report has none of its own.
    EXPECT_EQ(state.sa5string.text(), "45.5, -122.5, N0CALL, 12, 1, 2");
    // The returned records come back empty even though the window fields still show the earlier
    // report, so a caller must not take the fields as a sign that this report has records.
    EXPECT_EQ(records.ngtopostring, "");
    EXPECT_EQ(records.sa5string, "");
    const std::string record = "\r\nERROR  13Type mismatch in SUB MAKESTRINGS 12/15/2026 2:30:05 PM\r\n";
    std::string expected;
    for (int n = 0; n < c.records; ++n) expected += record;
    EXPECT_EQ(world.file("pinplot.err"), expected);
  }
}

// A name from the air can hold a comma or a double quote; in a record they would add a field or
// end a quoted one, so they are written as ";" and "'".
TEST_F(RecordsTest, CommasAndQuotesInNamesAreWrittenAsSafeCharacters) {
  decoded("N0\"X", "45.5", "-122.5", 1);
  build();
  EXPECT_EQ(state.txfstring.text(), "45.5, -122.5, \"N0'X\", ff0000");
  EXPECT_NE(state.mxfstring.text().find("\"RT:N0'X\""), std::string::npos);
  decoded("CP 3,NE", "45.5", "-122.5", 1);
  build();
  EXPECT_EQ(state.txfstring.text(), "45.5, -122.5, \"CP 3;NE\", ff0000");
  EXPECT_EQ(state.sa5string.text(), "45.5, -122.5, CP 3;NE, 12, 1, 2");
}

TEST_F(RecordsTest, TimePiecesComeFromTheClockWithLeadingZeros) {
  // A single-digit month, day, hour and minute show where padding applies. Times are padded
  // throughout, but the date is 1/5/2027 except in the SPOTFIRES line, which has 01/05/2027.
  world.clock.set(LocalTime{2027, 1, 5, 9, 5, 7});
  decoded("N0CALL", "45.5", "-122.5", 1);
  build();
  EXPECT_EQ(records.reporttime, "09:05");
  EXPECT_EQ(state.pltstring.text(), "45.5, -122.5,0,   -777,, ,09:05");
  EXPECT_EQ(state.rxfstring.text(),
            "45.5, -122.5, \"A:09:05\", \"1/5/2027 09:05\", \"\", \"RT:N0CALL\", 800000, ff0000, 40");
  EXPECT_EQ(state.wptstring.text(), "-1, 09:05, 45.5, -122.5,  , 3, 1, 0, 0, 16711680, N0CALL @ 1/5/2027 09:05");
  EXPECT_EQ(records.ngtopostring, "45.5, -122.5, A-0905, 1/5/2027 0905, N0CALL");
  EXPECT_EQ(records.oltstring, "11111111\t01/05/2027 09:05:07.000\t1\t-122.50000\t45.50000\t-200\tCG");
}

}  // namespace
}  // namespace pinplot
