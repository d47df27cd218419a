/*
 * Feeds single received lines to inspectdataline and checks what each leaves behind: the returned
 * Report, the fields of the main window, the beeps and the data files. The fixture's world lives
 * for a whole test, so text, held headers and records carry over from one line to the next. Table
 * tests therefore put a marker value into a field before each line, or build a fresh TestWorld
 * when switches, slots or error records must start clean. A Report with an empty track is how the
 * tests recognise a line that was not decoded.
 */
#include "pipeline/inspect_data_line.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

class ClassifierTest : public WorldTest {
 protected:
  // Each call replaces the previous report, so checks on last must come before the next line is
  // classified. The window state is not reset between calls.
  void classify(const std::string& line) { last = inspectdataline(ctx, line, LineSource::Serial); }
  Report last;  // the report of the line classified last
  // The line as the classifier had it after its repairs.
  const std::string& repaired() const { return state.incomingdata.text(); }
};

// The station table leaves repaired null and never compares it, so only the repair test may read
// that member.
struct RepairCase {
  const char* line;
  const char* repaired;
  const char* station;
  const char* fault;
};

// In the first case "<UI>:R:!4916" becomes "<UI>:!4916": the field R goes together with one colon,
// and the payload then follows a single colon. Cases that expect their input back guard the limits
// of the repairs, since cutting brackets in a Mic-E payload would destroy position data.
TEST_F(ClassifierTest, RepairsLinesIntoTheMonitorForm) {
  const RepairCase cases[] = {
      {"N0CALL>APRS,WIDE2-1 <UI>:R:!4916.45N/12311.12W>\r", "N0CALL>APRS,WIDE2-1 <UI>:!4916.45N/12311.12W>\r",
       "N0CALL", "the field between the first two colons of a <UI> line is cut out"},
      {"N0CALL>APRS <UI>!4916.45N/12311.12W>\r", "N0CALL>APRS <UI>!4916.45N/12311.12W>\r", "N0CALL",
       "a <UI> line with no second colon stays as it is (it used to repeat the header)"},
      {"N0CALL>APRS,WIDE1-1 [12/15/2026 14:30:05]:!4916.45N/12311.12W>\r",
       "N0CALL>APRS,WIDE1-1 :!4916.45N/12311.12W>\r", "N0CALL", "a time stamp in the header is removed"},
      {"[14:30:05]N0CALL>APRS:!4916.45N/12311.12W>\r", "N0CALL>APRS:!4916.45N/12311.12W>\r", "N0CALL",
       "a time stamp before the header is removed"},
      {"N0CALL-9>T2SP0W:`(_fn\"Oj/]\"4T}=\r", "N0CALL-9>T2SP0W:`(_fn\"Oj/]\"4T}=\r", "N0CALL-9",
       "brackets in the payload are data"},
      {"N0CALL>APRS:>Net [tonight] 8pm\r", "N0CALL>APRS:>Net [tonight] 8pm\r", "N0CALL",
       "a bracket pair after the header's colon is payload"},
      {"N0CALL>APRS [14:30\r", "N0CALL>APRS [14:30\r", "N0CALL", "a [ with no ] after it duplicated text"},
  };
  for (const auto& c : cases) {
    // The marker keeps a callsign left by the previous case from passing for this one, as several
    // cases expect the same station.
    state.callsign.setText("none");
    classify(c.line);
    EXPECT_EQ(repaired(), c.repaired) << c.fault;
    EXPECT_EQ(state.callsign.text(), c.station) << c.fault;
  }
}

// Fields count from one at the sentence name, so TEAM7 is field six of $GPWPL and UNIT4 field ten
// of $GPWGT; a checksum from the * on is not part of the name. LONGSOURCE9 has eleven characters,
// too many for a station, so the waypoint name is used, while N0CALL in the same place wins.
TEST_F(ClassifierTest, FindsTheStationOfEachKindOfLine) {
  const RepairCase cases[] = {
      {"KB7XYZ-9>APRS,K6ABC*,WIDE2*:!4916.45N/12311.12W>\r", nullptr, "KB7XYZ-9",
       "a digipeated path is ignored"},
      {"W6YX>APRS,TCPIP*,qAC,T2SJC:}N0CALL>APRS,TCPIP,W6YX*:!4916.45N/12311.12W>\r", nullptr, "N0CALL",
       "3rd-party traffic yields the inner source"},
      {"$GPWPL,4807.038,N,01131.000,E,TEAM7*5C\r", nullptr, "TEAM7", "a bare $GPWPL names its station"},
      {"$GPWPL,4807.038,N,01131.000,E,TEAM7\r", nullptr, "TEAM7",
       "a waypoint name without checksum is the whole field (it used to keep the previous station)"},
      {"LONGSOURCE9>APRS,WIDE1-1:$GPWPL,4807.038,N,01131.000,E,TEAM8*5C\r", nullptr, "TEAM8",
       "fields are counted from the sentence's own $, so a path does not shift them"},
      {"N0CALL>APRS:$GPWPL,4807.038,N,01131.000,E,TEAM7*5C\r", nullptr, "N0CALL",
       "a short header wins over the waypoint name"},
      {"$GPWGT,1,2,3,4,5,6,7,8,UNIT4\r", nullptr, "UNIT4", "a bare $GPWGT names its station in field ten"},
  };
  for (const auto& c : cases) {
    state.callsign.setText("none");
    classify(c.line);
    EXPECT_EQ(state.callsign.text(), c.station) << c.fault;
    // The window and the report must name the same station, since the report's track is what
    // decides which slot and files a position goes to.
    EXPECT_EQ(last.track, c.station) << c.fault;
  }
}

TEST_F(ClassifierTest, HeaderAndPayloadSplitByACrAreJoined) {
  classify("N0CALL>APRS:\r!4916.45N/12311.12W>\r");
  // The first 20 characters are exactly the position from ! to >, which leaves the line ending out
  // of the comparison.
  EXPECT_EQ(state.rawgpsdata.text().substr(0, 20), "!4916.45N/12311.12W>");
}

TEST_F(ClassifierTest, ThirdPartyPacketIsCutTo99Characters) {
  // The inner packet is 26 characters plus 120, so 146 in all; the cut at 99 keeps 73 of the x's.
  // Counting starts after the }, not at the wrapper's header.
  const std::string inner = "N0CALL-9>T2SP0W:`(_fn\"Oj/]" + std::string(120, 'x');
  classify("W6YX>APRS:}" + inner + "\r");
  EXPECT_EQ(state.callsign.text(), "N0CALL-9");
  EXPECT_EQ(last.input, inner.substr(0, 99));
  EXPECT_EQ(repaired(), "W6YX>APRS:}" + inner + "\r") << "the shown line is the one received";
}

TEST_F(ClassifierTest, LinesWithoutAStationAreIgnored) {
  // The five lines are a source of ten characters, a server comment with no header, an empty
  // source, a lone CR and an empty line.
  for (const char* line : {"ABCDEFGHIJ>APRS:!4916.45N/12311.12W>\r", "# aprsc 2.1.4-g408ed49\r",
                           ">APRS:!4916.45N/12311.12W>\r", "\r", ""}) {
    state.callsign.setText("before");
    // Hiding the label for each line shows that an ignored line does not even reach the display of
    // its report type.
    state.miclabel.setVisible(false);
    classify(line);
    EXPECT_EQ(state.callsign.text(), "before") << line;
    EXPECT_FALSE(state.miclabel.visible()) << line;
  }
}

TEST_F(ClassifierTest, GpwgtWithTooFewFieldsGivesAnEmptyStationAndARecord) {
  // The sentence has four fields and its station would be the tenth. The failed read leaves the
  // callsign empty instead of keeping an older one, and writes error 62.
  classify("$GPWGT,1,2,3\r");
  EXPECT_EQ(state.callsign.text(), "");
  EXPECT_NE(world.file("pinplot.err").find("ERROR  62Input past end of file in SUB INSPECTDATALINE "),
            std::string::npos);
}

TEST_F(ClassifierTest, HeaderOnItsOwnLineIsJoinedToAPayloadLine) {
  classify("N0CALL>APRS,WIDE2-1:\r");
  // The header is held without its CR. Were the CR kept, it would end up in the middle of the
  // joined line.
  EXPECT_EQ(state.heldheader, "N0CALL>APRS,WIDE2-1:");
  EXPECT_FALSE(state.miclabel.visible()) << "nothing else happens for a held header";
  classify("!4916.45N/12311.12W>\r");
  EXPECT_EQ(repaired(), "N0CALL>APRS,WIDE2-1:!4916.45N/12311.12W>\r");
  EXPECT_EQ(state.callsign.text(), "N0CALL");
  // The held header is used once; left in place, it would be put before the next bare payload and
  // give that position to the wrong station.
  EXPECT_EQ(state.heldheader, "");
}

TEST_F(ClassifierTest, HeldHeaderIsDroppedBeforeAnyOtherLine) {
  classify("N0CALL>APRS:\r");
  // This line brings its own header, so joining the held one would credit KB7XYZ's status to
  // N0CALL.
  classify("KB7XYZ>APRS:>status\r");
  EXPECT_EQ(state.callsign.text(), "KB7XYZ");
  EXPECT_EQ(state.heldheader, "");
}

struct DispatchCase {
  const char* line;
  const char* caption;
  Colour colour;
};

// A line of a kind with no decoder, such as a status text, still shows the label, with its own
// caption and colour. The = report shares its caption with the ! kind, while @ has another, though
// all three use one colour.
TEST_F(ClassifierTest, ShowsTheReportTypeOfEachLine) {
  const DispatchCase cases[] = {
      {"N0CALL-9>T2SP0W:`(_fn\"Oj/]\"4T}=\r", "Mic-E '` Detected", 0xFFFF00},
      {"N0CALL>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r", "$GPGGA Detected",
       0xFF8000},
      {"N0CALL>APRS:@092345z4916.45N/12311.12W>\r", "@moving Detected", 0x00FF00},
      {"N0CALL>APRS:=4916.45N/12311.12W-\r", "!DIGI/=Fixed Detected", 0x00FF00},
      {"N0CALL>APRS:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r", "$GPRMC Detected",
       0xFF8000},
      {"$GPWGT,1,2,3,4,5,6,7,8,UNIT4\r", "$GPWGT Detected", 0xFF8000},
      {"$GPWPL,4807.038,N,01131.000,E,TEAM7*5C\r", "$GPWPL Detected", 0xFF8000},
      {"N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>\r", ";Object Detected", 0x00FF00},
      {"N0CALL>APRS:)AID #2!4903.50N/07201.75WA\r", ")Item Detected", 0x00FF00},
      {"N0CALL>APRS:>status text\r", "Processing not available", 0xC0C0C0},
  };
  for (const auto& c : cases) {
    classify(c.line);
    EXPECT_TRUE(state.miclabel.visible()) << c.line;
    EXPECT_EQ(state.miclabel.caption(), c.caption) << c.line;
    EXPECT_EQ(state.miclabel.backColor(), c.colour) << c.line;
  }
}

TEST_F(ClassifierTest, PreparesEachDecodersInput) {
  classify("N0CALL-9>T2SP0W,WIDE1-1:`(_fn\"Oj/]\"4T}=\r");
  // Mic-E keeps the whole line because half of its position, the latitude, is coded in the
  // destination address T2SP0W; the payload alone could not be decoded.
  EXPECT_EQ(last.input, "N0CALL-9>T2SP0W,WIDE1-1:`(_fn\"Oj/]\"4T}=\r");
  const std::string longPayload = "@092345z4916.45N/12311.12W>" + std::string(100, 'c');
  classify("N0CALL>APRS:" + longPayload + "\r");
  // The payload has 27 characters before its comment, so the cut at 80 leaves 53 of the c's. The
  // position itself is far from the limit.
  EXPECT_EQ(last.input, longPayload.substr(0, 80));
  classify("N0CALL>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r");
  // An NMEA sentence is handed on from its $ with the CR still at its end, and at full length.
  EXPECT_EQ(state.rawgpsdata.text(), "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r");
}

// A line reaches its decoder and the steps after it only when its detection switches are on;
// otherwise it ends on the not-decoded path, which empties packetheader.
struct GateCase {
  const char* line;
  // A pointer to member lets a row name its switch while the loop clears it in that row's own
  // world.
  Field MainWindowState::*switchOff;
  bool decoded;
  const char* fault;
};

// Rows expecting true matter as much as those expecting false: they pin which switch a kind of
// line ignores. $GPWPL appears twice because either of its two switches alone stops it, while
// $GPGGA and $GPRMC each depend on one of them.
TEST_F(ClassifierTest, DetectionSwitchesGateTheDecoders) {
  const char* mice = "N0CALL-9>T2SP0W:`(_fn\"Oj/]\"4T}=\r";
  const char* gga = "N0CALL>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r";
  const char* rmc = "N0CALL>APRS:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r";
  const char* wpl = "$GPWPL,4807.038,N,01131.000,E,TEAM7*5C\r";
  const char* fixed = "N0CALL>APRS:!4916.45N/12311.12W>\r";
  const char* moving = "N0CALL>APRS:@092345z4916.45N/12311.12W>\r";
  const char* object = "N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>\r";
  const char* item = "N0CALL>APRS:)AID #2!4903.50N/07201.75WA\r";
  const char* compressed = "N0CALL>APRS:=/5L!!<*e7>7P[\r";
  const GateCase cases[] = {
      {mice, &MainWindowState::detectmice, false, "Mic-E needs detectmice"},
      {gga, &MainWindowState::detectmice, false, "$GPGGA needs detectmice"},
      {gga, &MainWindowState::detectnmea, true, "$GPGGA does not look at detectnmea"},
      {rmc, &MainWindowState::detectnmea, false, "$GPRMC needs detectnmea"},
      {rmc, &MainWindowState::detectmice, true, "$GPRMC does not look at detectmice"},
      {wpl, &MainWindowState::detectmice, false, "$GPWPL needs detectmice"},
      {wpl, &MainWindowState::detectnmea, false, "$GPWPL needs detectnmea"},
      {fixed, &MainWindowState::detectfixed, false, "! needs detectfixed"},
      {moving, &MainWindowState::detectmoving, false, "@ needs detectmoving"},
      {fixed, &MainWindowState::detectGPWGTmic, true, "detectGPWGTmic is never consulted"},
      {object, &MainWindowState::detectobjects, false, "an object needs detectobjects"},
      {item, &MainWindowState::detectobjects, false, "an item needs detectobjects"},
      {object, &MainWindowState::detectfixed, true, "an object does not look at detectfixed"},
      {compressed, &MainWindowState::detectfixed, false, "a compressed = report needs detectfixed"},
      {compressed, &MainWindowState::detectobjects, true, "a compressed = report does not look at detectobjects"},
  };
  for (const auto& c : cases) {
    // A world per row keeps the other switches at their starting values. In a shared one, switches
    // cleared by earlier rows would stay off and stop the rows that expect a decoded line.
    testing::TestWorld fresh;
    (fresh.state.*c.switchOff).setValue(0);
    const Report report = inspectdataline(fresh.ctx, c.line, LineSource::Serial);
    EXPECT_EQ(!report.track.empty(), c.decoded) << c.fault;
  }
}

TEST_F(ClassifierTest, DoubleBangPayloadsAreNeverDecoded) {
  // The first ! would make this look like a fixed position, so the second one has to be noticed
  // before the choice of decoder.
  classify("N0CALL>APRS:!!0000005D01D1----------------\r");
  EXPECT_EQ(last.track, "");
}

TEST_F(ClassifierTest, BeepsOnAStationWhenTheSoundIsOn) {
  classify("N0CALL>APRS:>status\r");
  // The counter only grows, so the silent line is checked by comparing with this number and not
  // with zero.
  const int withSound = world.sound.beeps;
  EXPECT_GE(withSound, 1);
  state.soundon.setValue(0);
  classify("N0CALL>APRS:>status\r");
  EXPECT_EQ(world.sound.beeps, withSound) << "no beep for a station with the sound off";
}

TEST_F(ClassifierTest, TemporaryDisableMessageOpensTheReplyWindow) {
  // K6ABC in field two is the sender shown in the caption, field three is the message, and UNIT9
  // in field ten becomes the station.
  classify("$GPWMS TEMPORARY DISABLE,K6ABC,Stand by,4,5,6,7,8,9,UNIT9\r");
  EXPECT_EQ(state.callsign.text(), "UNIT9");
  EXPECT_TRUE(state.Form5Message.visible());
  // The caption holds a fixed date and time, so this check relies on the test world's clock
  // standing at that moment.
  EXPECT_EQ(state.Form5Message.caption(), "12/15/2026 2:30:05 PM Message from K6ABC: Stand by");
}

TEST_F(ClassifierTest, OrdinaryGpwmsNeitherSetsAStationNorOpensTheWindow) {
  state.callsign.setText("before");
  // This sentence also has ten fields with UNIT9 last. Only the words TEMPORARY DISABLE are
  // absent, so they, and not the number of fields, decide.
  classify("$GPWMS,K6ABC,Hello,4,5,6,7,8,9,UNIT9\r");
  EXPECT_EQ(state.callsign.text(), "before");
  EXPECT_FALSE(state.Form5Message.visible());
}

// Every step records its own failure and the classifier goes on, so what shows a fault on odd
// input is pinplot.err: bytes of any kind are text and fail no step, while a marker sentence cut
// short fails the reading of its fields, and only that.
struct OddLineCase {
  // A std::string, because several lines hold NUL bytes that would end a plain C string. Such rows
  // also pass their length: the binary $GPWGT line is 9 bytes, with the NUL as its eighth.
  std::string line;
  const char* record;  // the classifier's record, or nullptr when pinplot.err stays empty
  const char* fault;
};

TEST_F(ClassifierTest, OddLinesWriteOnlyTheRecordsOfTheirFailingSteps) {
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte.push_back(static_cast<char>(c));
  const char* kFieldsMissing = "ERROR  62Input past end of file in SUB INSPECTDATALINE ";
  const OddLineCase cases[] = {
      {everyByte, nullptr, "NUL, CR, LF and bytes above 127 are text like any other"},
      {std::string(1 << 20, 'x'), nullptr, "a megabyte line without a header"},
      {std::string("\0\0:\0", 4), nullptr, "NULs around the colon"},
      {"[:]", nullptr, "a bracket pair that holds the only colon is cut out with it"},
      {"N0CALL>APRS:]x[\r", nullptr, "a ] before the ["},
      {":}", nullptr, "a 3rd-party marker with nothing around it"},
      {"a>b:}", nullptr, "a 3rd-party wrapper around an empty packet"},
      {"<UI>:", nullptr, "<UI> with a single colon"},
      {"$GPWGT", kFieldsMissing, "a $GPWGT marker without its ten fields"},
      {std::string("$GPWGT\xff\0,", 9), kFieldsMissing, "a $GPWGT marker followed by binary bytes"},
      {"$GPWPL", kFieldsMissing, "a $GPWPL marker without its six fields"},
      {"$GPWMS TEMPORARY DISABLE\r", kFieldsMissing, "a reply marker without its ten fields"},
  };
  for (const auto& c : cases) {
    // Records pile up in pinplot.err, so in a shared world one failing line would satisfy the
    // later rows and spoil those that expect an empty file.
    testing::TestWorld fresh;
    inspectdataline(fresh.ctx, c.line, LineSource::Serial);
    const std::string records = fresh.file("pinplot.err");
    if (c.record) {
      EXPECT_NE(records.find(c.record), std::string::npos) << c.fault;
    } else {
      EXPECT_EQ(records, "") << c.fault;
    }
  }
}

// Whether a report failed is the decoder's word, not the first letters of rawgpsdata: a station
// named ERROR... is tracked like any other.
TEST_F(ClassifierTest, AStationWhoseCallsignBeginsWithErrorIsTracked) {
  const struct {
    const char* line;
    const char* station;
  } cases[] = {
      {"ERRORS>S32UPT,WIDE2-2:'(_fn}Oj/\r", "ERRORS"},
      {"ERRORS>APRS:$GPWPL,4807.04,N,01131.00,E,ERRORS*5C\r", "ERRORS"},
      {"$GPWGT,1,47.6205,N,122.3493,W,0,0,0,ERROR1\r", "ERROR1"},
  };
  for (const auto& c : cases) {
    // The slot already belongs to the station and its location goes back to the placeholder for
    // each line, so a changed text proves that this very line was tracked.
    state.slots[1].CallsignID.setText(c.station);
    state.slots[1].callsignlocation.setText("(latitude/longitude)");
    classify(c.line);
    EXPECT_NE(state.slots[1].callsignlocation.text(), "(latitude/longitude)") << c.line;
    EXPECT_TRUE(world.hasFile("pinplot.mxf")) << c.line;
  }
}

// An object or item is the unit: its name, not the sending station, takes the slot, the last-heard
// box and the data files; a killed one, or a name of the wrong length, is no position at all.
TEST_F(ClassifierTest, AnObjectOrItemIsKnownByItsName) {
  // An object name fills nine characters, padded with blanks, and the tenth tells live (*) from
  // killed (_). In ";LEAD*" that mark comes too early. An item name runs from three to nine
  // characters up to its ! or _, so "AB" is too short.
  const struct {
    const char* line;
    const char* unit;  // nullptr: nothing is tracked
    const char* fault;
  } cases[] = {
      {"NETCTL>APRS:;LEADER   *092345z4903.50N/07201.75W>\r", "LEADER", "a live object, its blanks dropped"},
      {"NETCTL>APRS:)AID #2!4903.50N/07201.75WA\r", "AID #2", "a live item"},
      {"NETCTL>APRS:;CP-1     *092345z/5L!!<*e7>7P[\r", "CP-1", "an object with a compressed position"},
      {"NETCTL>APRS:;LEADER   _092345z4903.50N/07201.75W>\r", nullptr, "a killed object"},
      {"NETCTL>APRS:)AID #2_4903.50N/07201.75WA\r", nullptr, "a killed item"},
      {"NETCTL>APRS:)AB!4903.50N/07201.75WA\r", nullptr, "an item name of two characters"},
      {"NETCTL>APRS:;LEAD*092345z4903.50N/07201.75W>\r", nullptr, "an object name of four characters"},
  };
  for (const auto& c : cases) {
    testing::TestWorld fresh;
    const Report report = inspectdataline(fresh.ctx, c.line, LineSource::Serial);
    EXPECT_EQ(report.track, c.unit ? c.unit : "") << c.fault;
    // "CALL ID-1" is the text of a slot nobody has taken, so a rejected line must leave it as it
    // was.
    EXPECT_EQ(fresh.state.slots[1].CallsignID.text(), c.unit ? c.unit : "CALL ID-1") << c.fault;
    EXPECT_NE(fresh.state.slots[1].CallsignID.text(), "NETCTL") << c.fault;
    EXPECT_EQ(fresh.hasFile("pinplot.mxf"), c.unit != nullptr) << c.fault;
    // A killed or misnamed object counts as no position, not as a failure, so the error file must
    // not even exist.
    EXPECT_FALSE(fresh.hasFile("pinplot.err")) << c.fault;
    if (c.unit) {
      EXPECT_EQ(fresh.state.callsign.text(), c.unit) << c.fault;
      EXPECT_NE(fresh.file("pinplot.mxf").find(std::string("RT:") + c.unit), std::string::npos) << c.fault;
    }
  }
}

TEST_F(ClassifierTest, APositionOutsideTheEarthWritesNothing) {
  // Both latitudes start with 99 degrees. The first says so in plain digits, 9903.50N; in the
  // second the Mic-E destination YY2UPT codes it, as Y stands for the digit 9.
  for (const char* line : {"N0CALL>APRS:!9903.50N/07201.75W-\r", "N0CALL>YY2UPT:'(_fn}Oj/\r"}) {
    // Slot 1 is given to the station beforehand, so a wrongly accepted position would have a place
    // to appear.
    state.slots[1].CallsignID.setText("N0CALL");
    classify(line);
    EXPECT_EQ(state.slots[1].callsignlocation.text(), "(latitude/longitude)") << line;
    EXPECT_FALSE(world.hasFile("pinplot.mxf")) << line;
    // Unlike a killed object, an impossible position is a decoding failure and leaves a type
    // mismatch record.
    EXPECT_NE(world.file("pinplot.err").find("ERROR  13Type mismatch"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace pinplot
