// The operation's record: what the units and the messages put into it, once each; what a
// restart finds there; lines a crash cut short; the bound.
#include <gtest/gtest.h>

#include "operation/operation_fixture.h"
#include "operation/operation_record.h"

namespace pinplot {
namespace {

using testing::kOperationStart;
using testing::OperationTest;

// Counts over all units together, so a test can tell an activity recorded once from one recorded
// again on each update.
std::size_t countOf(const OperationRecord& record, Activity what) {
  std::size_t n = 0;
  for (const RecordedActivity& a : record.activities) n += a.what == what ? 1 : 0;
  return n;
}

TEST_F(OperationTest, EveryReportedPointIsRecordedOnceWithTheTimeItWasHeard) {
  playOperation();
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  std::size_t ofUnit1 = 0;
  std::int64_t last = 0;
  for (const RecordedPoint& p : record.points) {
    // The units report in turn, a few seconds apart, so the times are compared within one unit
    // only. They must rise strictly, as an equal time here would mean the same point twice.
    if (p.slot != 1) continue;
    EXPECT_GT(p.utc, last) << "a point recorded twice or out of order";
    last = p.utc;
    ++ofUnit1;
  }
  // Passes 0 to 180 include both ends, so unit 1 has 181 reports and not 180.
  EXPECT_EQ(ofUnit1, 181u);
  EXPECT_EQ(record.points.front().utc, kOperationStart);
  EXPECT_DOUBLE_EQ(record.points.front().at.latitude, 45.50);
}

// Three places are given for one and the same second. A recorder that took only points with a
// later time than the last would keep the first and lose two.
TEST_F(OperationTest, ReportsWithinOneSecondAreEachRecorded) {
  assign(1, "KF7ABC-9", "Team 1");
  report(1, kOperationStart, 45.50, -122.70);
  report(1, kOperationStart, 45.51, -122.70);  // a replay, or two sources, within the second
  report(1, kOperationStart, 45.52, -122.70);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  ASSERT_EQ(record.points.size(), 3u);
  EXPECT_DOUBLE_EQ(record.points[2].at.latitude, 45.52);
}

TEST_F(OperationTest, EachActivityIsRecordedOncePerChangeOfTheUnit) {
  playOperation();
  // Both flags are already down after the operation, so setting them again is no change and must
  // leave the counts below at one.
  units().setOverdue(2, false);  // no change: nothing new
  units().setEmergency(1, false);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  EXPECT_EQ(countOf(record, Activity::Assigned), 3u);
  EXPECT_EQ(countOf(record, Activity::FirstHeard), 3u);
  EXPECT_EQ(countOf(record, Activity::Overdue), 1u);
  EXPECT_EQ(countOf(record, Activity::Back), 1u);
  EXPECT_EQ(countOf(record, Activity::EmergencyRaised), 1u);
  EXPECT_EQ(countOf(record, Activity::EmergencyCleared), 1u);
  EXPECT_EQ(countOf(record, Activity::MessageToAllUnits), 1u) << "one message to all units, sent three times";
  // The six are one received, one sent, its acknowledgement and three copies to the units. The
  // record keeps the acknowledgement as an entry of its own, while the log folds it into a row.
  EXPECT_EQ(record.messages.size(), 6u);
}

TEST_F(OperationTest, ARestartReadsTheRecordAndARestoredUnitAddsNothing) {
  playOperation();
  const std::string before = world.file(kOperationRecordFile);
  // A new program over the same folder: the units come back as they were saved.
  MainWindowState again;
  Memos memos;
  // The state and the memos are new but the folder is the same, so what the restarted recorder
  // knows of the operation comes from the file.
  Context restarted{again, world.platform, world.dir, world.errors, memos};
  installOperationRecorder(restarted);
  // Restoring brings back callsigns, tracks and times heard, which look like changes to an empty
  // set of units. The file must stay the same byte for byte, or each restart would record the
  // operation again.
  for (int n = 1; n <= 3; ++n) unitsOf(restarted).restore(n, units()[n]);
  EXPECT_EQ(world.file(kOperationRecordFile), before);
  const OperationRecord& record = operationLogOf(restarted).record(restarted);
  EXPECT_EQ(record.points.size(), operationLogOf(ctx).record(ctx).points.size());
  // The count is kept as a number because the record behind the reference may grow with the next
  // report.
  const std::size_t points = record.points.size();
  // The next report after the restart is recorded.
  unitsOf(restarted).addTrackPoint(1, TrackPoint{{45.6, -122.6}, kOperationStart + 5000});
  EXPECT_EQ(operationLogOf(restarted).record(restarted).points.size(), points + 1);
  // The new point is looked for in the file as well as in memory, since a later restart has only
  // the file.
  EXPECT_EQ(readOperationRecord(world.file(kOperationRecordFile)).points.size(), points + 1);
}

// The bad lines are good ones with one thing wrong, so each shows one check at work. The lines
// keep their carriage return, as they have it after a split at the line feed. Slots run from 1 to
// 8, so 0 and 9 are the nearest misses. "nan" matters because it can parse as a number and
// compares false with both bounds, so a test for "too low or too high" would let it in.
TEST(OperationRecordFile, LinesThatDoNotReadArePassedOver) {
  struct Case {
    const char* line;
    bool reads;
    const char* fault;
  };
  const Case cases[] = {
      {"T\t1797343200\t3\t45.512345\t-122.654321\r", true, "a track point"},
      {"T\t1797343200\t0\t45.5\t-122.6\r", false, "a point of no slot"},
      {"T\t1797343200\t9\t45.5\t-122.6\r", false, "a slot past H"},
      {"T\t1797343200\t3\t95.5\t-122.6\r", false, "a latitude past the pole"},
      {"T\t1797343200\t3\tnan\t-122.6\r", false, "a latitude that is no number"},
      {"T\t17973x3200\t3\t45.5\t-122.6\r", false, "a time that is no number"},
      {"T\t-1\t3\t45.5\t-122.6\r", false, "a time before 1970"},
      {"T\t9223372036854775807\t3\t45.5\t-122.6\r", false, "a time past the year 9999"},
      {"T\t1797343200\t3\t45.5\r", false, "a point without its longitude"},
      {"A\t1797343200\t2\toverdue\tW7GPS-1\tTeam 2\t\r", true, "an activity"},
      {"A\t1797343200\t2\tlate\tW7GPS-1\tTeam 2\t\r", false, "an activity of no known kind"},
      {"M\t1797343200\t1\treceived\t0\tKF7ABC-9\tKF7XYZ\t12\tNeed water\r", true, "a message"},
      {"M\t1797343200\t1\treceived\t2\tKF7ABC-9\tKF7XYZ\t12\tNeed water\r", false, "an all-units mark not 0 or 1"},
      {"X\t1797343200\t1\r", false, "a line of no known kind"},
      {"", false, "an empty line"},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty record, so no line depends on the ones read before it.
    OperationRecord record;
    EXPECT_EQ(readRecordLine(c.line, record), c.reads) << c.fault;
  }
}

TEST(OperationRecordFile, WritesAndReadsBackEveryKindOfLine) {
  OperationRecord record;
  record.points.push_back({kOperationStart, 3, {45.512345, -122.654321}});
  // The tab in the tactical name and the CR LF in the detail would break the line into false
  // fields and rows, so each is written as a space.
  record.activities.push_back({kOperationStart + 1, 3, Activity::EmergencyRaised, "KF7ABC-9", "Team\t3", "x\r\ny"});
  // The last value, 1, has no column in the written line, so it is not carried by the file.
  record.messages.push_back({kOperationStart + 2, 3, MessageEventKind::TimedOut, true, "A", "B", "7", "Hi", 1});
  const std::string text = operationRecordText(record);
  EXPECT_EQ(text,
            "T\t1797343200\t3\t45.512345\t-122.654321\r\n"
            "A\t1797343201\t3\temergency\tKF7ABC-9\tTeam 3\tx  y\r\n"
            "M\t1797343202\t3\ttimedout\t1\tA\tB\t7\tHi\r\n");
  // Texts are compared rather than records, because the spaces put in for tabs and line ends do
  // not turn back. Writing what was read must give the same text again.
  EXPECT_EQ(operationRecordText(readOperationRecord(text)), text);
}

TEST_F(OperationTest, AWriteCutShortIsPassedOverAndTheNextLineStartsOnItsOwn) {
  // The file ends inside a point, after its latitude and without a line end.
  world.writeFile(kOperationRecordFile, "T\t1797343200\t1\t45.5\t-122.7\r\nT\t1797343210\t1\t45.5");
  assign(1, "KF7ABC-9", "Team 1");
  const std::string file = world.file(kOperationRecordFile);
  // The next entry must begin with a line end of its own. Joined to the cut line it would read as
  // "45.5A", and the good entry would be lost with the damaged one.
  EXPECT_NE(file.find("45.5\r\nA\t"), std::string::npos) << file;
  const OperationRecord reread = readOperationRecord(file);
  EXPECT_EQ(reread.points.size(), 1u);
  EXPECT_EQ(reread.activities.size(), 1u);
}

TEST_F(OperationTest, PastTheBoundTheFileIsRewrittenWholeWithTheOlderPointsThinned) {
  operationLogOf(ctx).keepAtMost(100);
  assign(1, "KF7ABC-9", "Team 1");
  // The 101st report goes past the bound of 100 points and brings on the rewrite. The older 50 are
  // cut to 25 and the newer 51 stay, which makes 76.
  for (int i = 0; i <= 100; ++i) report(1, kOperationStart + 10 * i, 45.5 + 0.001 * i, -122.7);
  const OperationRecord reread = readOperationRecord(world.file(kOperationRecordFile));
  EXPECT_EQ(reread.points.size(), 76u) << "101 points, the older 50 thinned to 25";
  EXPECT_EQ(reread.points.back().utc, kOperationStart + 1000);
  // The two are the assignment and the first time heard.
  EXPECT_EQ(reread.activities.size(), 2u) << "the activities all kept";
  EXPECT_EQ(operationLogOf(ctx).record(ctx).points.size(), 76u);
  // With 76 points there is room below the bound again, so this report is simply added to the
  // file, giving 77.
  report(1, kOperationStart + 1010, 45.7, -122.7);
  EXPECT_EQ(readOperationRecord(world.file(kOperationRecordFile)).points.size(), 77u) << "appended after the rewrite";
}

TEST(OperationRecordFile, TheBoundThinsOnlyTheOlderHalfOfEachUnitsPoints) {
  OperationRecord record;
  // The slots alternate, so each has 500 points. In each the older 250 are cut to 125, leaving
  // 375, or 750 for both.
  for (int i = 0; i < 1000; ++i) record.points.push_back({kOperationStart + i, 1 + i % 2, {45 + i * 1e-4, -122}});
  thinOlderHalf(record);
  EXPECT_EQ(record.points.size(), 750u);
  // The newer half as it was, every point of it.
  EXPECT_EQ(record.points.back().utc, kOperationStart + 999);
  // The first 500 seconds keep 250 of their points, so index 250 is the first of the newer half.
  EXPECT_EQ(record.points[250].utc, kOperationStart + 500);
  // Both slots keep points in the thinned half.
  EXPECT_EQ(record.points[0].slot, 1);
  // Dropping every other point of the mixed list would take all the older points of one slot,
  // since even places are slot 1 and odd ones slot 2. Slot 2 in second place shows that each unit
  // is thinned by itself.
  EXPECT_EQ(record.points[1].slot, 2);
}

}  // namespace
}  // namespace pinplot
