// The logs and tracks made from the record: the rows of the communications log in order with
// the operator's rows and edits, the activities and resources of the activity log, the period
// they cover, the CSV form, and the names of the track files.
#include <gtest/gtest.h>

#include "operation/operation_fixture.h"
#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "window/main_window_state.h"
#include "intake/line_intake.h"
#include "window/journal.h"

namespace pinplot {
namespace {

using testing::kOperationStart;
using testing::OperationTest;

// The result is empty when the text is refused, so a bad time can't pass for a real one such as
// 1970.
TEST(OperationTime, ReadsOnlyTheFormOfTheSettings) {
  EXPECT_EQ(parseOperationTime("2026-12-15 14:00"), kOperationStart);
  // A leap day is taken in 2024 and refused in 2025 below, so the day is checked against its own
  // month and year.
  EXPECT_EQ(parseOperationTime("2024-02-29 00:00"), 1709164800);
  // Each text is close to the right form but wrong in one way: seconds added, a T for the space,
  // month 13, hour 24, no colon, nothing at all, or blanks in front.
  const char* refused[] = {"2026-12-15 14:00:00", "2026-12-15T14:00", "2026-13-01 00:00", "2025-02-29 00:00",
                           "2026-12-15 24:00",    "2026-12-15 1400",  "", "  2026-12-15 14:00"};
  for (const char* text : refused) EXPECT_FALSE(parseOperationTime(text)) << text;
  EXPECT_EQ(operationTimeText(kOperationStart + 65), "2026-12-15 14:01");
  // 14:00 plus 9 hours 7 minutes is 23:07, written in UTC with no colon, as the time column of the
  // log has it.
  EXPECT_EQ(hourMinuteText(kOperationStart + 3600 * 9 + 7 * 60), "2307");
  EXPECT_EQ(isoUtcText(kOperationStart + 5), "2026-12-15T14:00:05Z");
}

TEST_F(OperationTest, TheCommunicationsLogHasOneRowPerMessageInAndOutInTheOrderOfTime) {
  playOperation();
  Ics309Edits edits;
  // This row has the same second as the message heard in pass 30, 300 + 1 = 301 s after the start.
  // The recorded message comes first on such a tie, and the row added by hand follows it.
  edits.rows.push_back({kOperationStart + 301, "NCS", "", "TEAM 2", "", "Voice: team 2 at the bridge"});
  const std::vector<Ics309Row> rows = ics309Rows(operationLogOf(ctx).record(ctx), edits, TimeSpan{});
  // Six rows come from one message in, one out, the row by hand and three copies of the message to
  // all units. The acknowledgement makes no row of its own; its time is put behind the text of the
  // message it answers.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].time, "1405");
  EXPECT_EQ(rows[0].from, "KF7ABC-9");
  EXPECT_EQ(rows[0].fromNumber, "12");
  EXPECT_EQ(rows[1].text, "Voice: team 2 at the bridge") << "a row added by hand, in its place in time";
  EXPECT_EQ(rows[2].text, "Water on the way (acknowledged 1405)");
  EXPECT_EQ(rows[3].to, "KF7ABC-9");
  EXPECT_EQ(rows[5].to, "N0CALL-7");
}

TEST_F(OperationTest, AnEditedTextShowsInTheLogWhileTheRecordKeepsWhatWasHeard) {
  playOperation();
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  // Two edits of message 1 stand in the file, and the later one wins, so editing again only needs
  // another line at the end. Messages are counted from 1, so this is messages[0].
  Ics309Edits edits = readIcs309Edits(textEditLine({1, "first try"}) + textEditLine({1, "Need water, 2 people"}));
  const std::vector<Ics309Row> rows = ics309Rows(record, edits, TimeSpan{});
  EXPECT_EQ(rows[0].text, "Need water, 2 people");
  EXPECT_EQ(record.messages[0].text, "Need water at the trailhead");
  EXPECT_NE(world.file(kOperationRecordFile).find("Need water at the trailhead"), std::string::npos);
}

TEST(Ics309Edits, RowsAndEditsReadBackAndDamagedLinesArePassedOver) {
  // Tabs part the fields and line ends part the rows, so each such character inside a text is
  // written as one space. That is why the CR LF in the text comes back as two spaces.
  const ManualRow row{kOperationStart, "NCS", "1", "TEAM\t2", "", "Voice\r\ncontact"};
  // Of the four lines, the second has a time that does not read and the last is an edit without
  // its text. Both are dropped, and the good edit between them still counts.
  const Ics309Edits edits =
      readIcs309Edits(manualRowLine(row) + "R\tnot a time\ta\tb\tc\td\te\r\n" + textEditLine({4, "x"}) + "E\t4");
  ASSERT_EQ(edits.rows.size(), 1u);
  EXPECT_EQ(edits.rows[0].to, "TEAM 2");
  EXPECT_EQ(edits.rows[0].text, "Voice  contact");
  ASSERT_EQ(edits.edits.size(), 1u);
  EXPECT_EQ(edits.edits[0].messageId, 4u);
}

TEST_F(OperationTest, ThePeriodOfTheSettingsBoundsTheLogs) {
  playOperation();
  state.operationperiodstart = "2026-12-15 14:06";
  state.operationperiodend = "2026-12-15 14:16";
  const TimeSpan span = currentPeriod(state, kOperationStart + 7200);
  EXPECT_EQ(span.from, kOperationStart + 360);
  // The last minute counts in full, to its 59th second. The emergency is raised in pass 100, 1000
  // s after the start or 14:16:40, and would fall out of the log if the period stopped at
  // 14:16:00.
  EXPECT_EQ(span.to, kOperationStart + 16 * 60 + 59);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  const std::vector<Ics309Row> rows = ics309Rows(record, {}, span);
  ASSERT_EQ(rows.size(), 3u) << "the all-units message at 14:06:44, not the messages at 14:05";
  const std::vector<NotableActivity> activities = notableActivities(record, span);
  ASSERT_EQ(activities.size(), 3u) << "the message to all units, B overdue, A's emergency";
  EXPECT_EQ(activities[0].text, "Message to all units: All units report status");
  EXPECT_EQ(activities[2].text, "A KF7ABC-9 (Team 1): EMERGENCY raised");
  state.operationperiodend.clear();
  EXPECT_EQ(currentPeriod(state, kOperationStart + 7200).to, kOperationStart + 7200) << "an open period runs to now";
  // Without a start the lower bound is that of a default TimeSpan, the same span other tests pass
  // to get everything.
  state.operationperiodstart.clear();
  EXPECT_EQ(currentPeriod(state, 0).from, TimeSpan{}.from) << "no period set: the whole record";
}

TEST_F(OperationTest, TheActivityLogTellsEveryNotableActivityAndTheResources) {
  playOperation();
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  std::string all;
  // The activities are joined into one text and searched, so this test pins their wording but not
  // their order. The letters come from the slots: 1 is A, 2 is B, 3 is C.
  for (const NotableActivity& a : notableActivities(record, TimeSpan{})) all += operationTimeText(a.utc) + " " + a.text + "\n";
  for (const char* expected :
       {"A KF7ABC-9 (Team 1): assigned to unit A", "C N0CALL-7 (Engine 3): first heard",
        "B W7GPS-1 (Team 2): overdue, not heard within the overdue time", "B W7GPS-1 (Team 2): heard again after being overdue",
        "14:16 A KF7ABC-9 (Team 1): EMERGENCY raised", "A KF7ABC-9 (Team 1): emergency cleared",
        "Message to all units: All units report status"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
  }
  const std::vector<AssignedResource> resources = assignedResources(record, TimeSpan{});
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[2].tactical, "Engine 3");
  EXPECT_EQ(resources[2].callsign, "N0CALL-7");
}

TEST_F(OperationTest, ASourceLostAndBackIsAnActivityOnce) {
  journalEvent(ctx, "telnet", "Telnet FAILED: Connection refused 10061. Next attempt in 10 s");
  // The retry fails again while the source is already lost, so it adds nothing, and the record
  // keeps the text of the first failure, with "10 s". The settings entry after it concerns no
  // source.
  journalEvent(ctx, "telnet", "Telnet FAILED: Connection refused 10061. Next attempt in 20 s");
  journalEvent(ctx, "settings", "read pinplot.cfg");
  handOverLine(ctx, "KF7ABC-9>APRS:>on the air\r\n", LineSource::Serial);  // another source
  // The first line from the lost source itself marks it as back; the second finds it already back
  // and adds nothing.
  handOverLine(ctx, "KF7ABC-9>APRS:>on the air\r\n", LineSource::Telnet);
  handOverLine(ctx, "KF7ABC-9>APRS:>on the air\r\n", LineSource::Telnet);
  // A KISS TNC on the serial port went away; its frames arrive as KISS lines.
  journalEvent(ctx, "port", "COM1 FAILED: Device not configured 6. Next attempt in 2 s");
  handOverLine(ctx, "KF7ABC-9>APRS:>on the air\r\n", LineSource::Kiss);
  std::string all;
  for (const NotableActivity& a : notableActivities(operationLogOf(ctx).record(ctx), TimeSpan{})) all += a.text + "\n";
  // The whole text is compared, so a doubled, missing or misplaced activity fails the test, not
  // just a wrong wording.
  EXPECT_EQ(all,
            "Source lost: APRS-IS: Telnet FAILED: Connection refused 10061. Next attempt in 10 s\n"
            "Source back: APRS-IS: lines arrive again\n"
            "Source lost: TNC on the serial port: COM1 FAILED: Device not configured 6. Next attempt in 2 s\n"
            "Source back: TNC on the serial port: lines arrive again\n");
}

TEST(OperationForms, ThePeriodBlockSaysFromTheStartToNowWithoutAPeriod) {
  WindowVariables settings;
  const PrintedForm ics309 = ics309Form({}, settings, TimeSpan{}, kOperationStart);
  EXPECT_EQ(ics309.header[0][1].value, "From the start  To now");
  // The end lies 59 s after the start and still prints as 14:00, since seconds are cut off and not
  // rounded up.
  const PrintedForm ics214 = ics214Form({}, {}, settings, TimeSpan{kOperationStart, kOperationStart + 59}, kOperationStart);
  EXPECT_EQ(ics214.header[0][1].value, "From 2026-12-15 14:00 UTC  To 2026-12-15 14:00 UTC");
}

// Quotes inside a field are doubled, and a text starting with = or - gets an apostrophe in front,
// so that a spreadsheet shows it as text and does not work it out. An ordinary message such as "-5
// C" is treated the same way. A line end inside a field stays as it is, because the quotes hold
// it.
TEST(FormCsv, QuotesEveryFieldAndDisarmsFormulas) {
  PrintedForm form;
  form.title = "COMMUNICATIONS LOG";
  form.formName = "ICS 309";
  form.header = {{{"1. Incident Name", "Cedar \"Ridge\"", 1}}};
  form.tables.push_back({"5. COMMUNICATIONS LOG", {{"Time", 1}, {"Message", 1}},
                         {{"1405", "=HYPERLINK(\"http://x\")"}, {"1406", "-5 C, wind, rain"}, {"1407", "a,b\r\nc"}}});
  form.footer = {{{"7. Date & Time Prepared", "2026-12-15 14:30 UTC", 1}}};
  EXPECT_EQ(formCsv(form),
            "\"ICS 309\",\"COMMUNICATIONS LOG\"\r\n"
            "\"1. Incident Name\",\"Cedar \"\"Ridge\"\"\"\r\n"
            "\r\n"
            "\"5. COMMUNICATIONS LOG\"\r\n"
            "\"Time\",\"Message\"\r\n"
            "\"1405\",\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"
            "\"1406\",\"'-5 C, wind, rain\"\r\n"
            "\"1407\",\"a,b\r\nc\"\r\n"
            "\r\n"
            "\"7. Date & Time Prepared\",\"2026-12-15 14:30 UTC\"\r\n");
}

// Dots, slashes and blanks are dropped, so a callsign can't turn the file name into a path to
// another folder. With no callsign left, the dash before it goes too, giving "pinplot-C". Slot 3
// supplies the C.
TEST(TrackFiles, AUnitsFileNameHoldsOnlyLettersDigitsAndDashesOfItsCallsign) {
  const struct {
    const char* callsign;
    const char* stem;
  } cases[] = {{"KF7ABC-9", "pinplot-C-KF7ABC-9"}, {"../../etc/passwd", "pinplot-C-etcpasswd"},
               {"", "pinplot-C"}, {"TEAM 3/A", "pinplot-C-TEAM3A"}};
  for (const auto& c : cases) EXPECT_EQ(trackFileStem({3, c.callsign, "", {}}), c.stem) << c.callsign;
}

TEST_F(OperationTest, ASlotGivenAnotherStationStartsAnotherTrack) {
  playOperation();
  at(kOperationStart + 3000);
  // A recorded point holds its slot but no callsign, so the points of slot 3 can be split between
  // two stations only by what else the record tells about the slot.
  assign(3, "W7NEW", "Engine 4");
  report(3, kOperationStart + 4000, 45.3, -122.3);
  const std::vector<UnitTrack> tracks = unitTracks(operationLogOf(ctx).record(ctx), TimeSpan{});
  ASSERT_EQ(tracks.size(), 4u);
  EXPECT_EQ(tracks[2].callsign, "N0CALL-7");
  // Unit 3 reports in every third pass from 0 to 180, which makes 61 points. The one report after
  // the new assignment must not be added to them.
  EXPECT_EQ(tracks[2].points.size(), 61u);
  EXPECT_EQ(tracks[3].callsign, "W7NEW");
  EXPECT_EQ(tracks[3].points.size(), 1u);
}

}  // namespace
}  // namespace pinplot
