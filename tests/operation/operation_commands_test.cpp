// The Operation menu: the dialog that sets the operation and saves it, the new operational
// period, the rows the operator adds and the texts he edits, the exports and what they say.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "operation/operation.h"
#include "operation/operation_log.h"
#include "operation/operation_logs.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

// Each test queues the operator's answers, fires a menu item with userClick and then looks at the
// state, the files of the test folder and the message shown. The menu handlers and the settings
// saver run on the same context, and the clock stands at 14:00 UTC, so times taken from "now" are
// known beforehand.
class OperationMenuTest : public testing::WorldTest {
 protected:
  OperationMenuTest() {
    installOperationHandlers(ctx);
    installSettingsSaver(ctx);
    world.clock.set({2026, 12, 15, 14, 0, 0});
  }
  // Answers join the end of the queue in the order the prompts will take them. An empty string is
  // an answer like the others and leaves its field blank.
  void answer(std::initializer_list<const char*> texts) {
    for (const char* text : texts) world.dialogs.inputAnswers.push_back(text);
  }
};

TEST_F(OperationMenuTest, TheDialogSetsTheOperationAndTheSettingsFileKeepsIt) {
  // The dialog asks nine things, name and start first and the paper last, so the order here must
  // follow the prompts. A missing or extra answer would shift those after it into the wrong
  // fields.
  answer({"Cedar Ridge search", "2026-12-15 08:00", "", "Search net", "Jane Doe", "KF7XYZ", "COML", "County ARES", "A4"});
  state.operationsetup.userClick();
  EXPECT_EQ(state.operationname, "Cedar Ridge search");
  EXPECT_EQ(state.operationperiodstart, "2026-12-15 08:00");
  EXPECT_EQ(state.operationpaper, "A4");
  const std::string cfg = world.file(kConfigFileName);
  // Both lines are matched as one string with their line ends, which pins their order, their
  // quoting and that nothing stands between them.
  EXPECT_NE(cfg.find("\"OPERATIONNAME\",\"Cedar Ridge search\"\r\n\"OPERATIONPERIODSTART\",\"2026-12-15 08:00\"\r\n"),
            std::string::npos)
      << cfg;
  EXPECT_EQ(operationPaper(ctx), Paper::A4);
}

TEST_F(OperationMenuTest, ATimeNotInTheFormOfTheSettingsChangesNothing) {
  state.operationname = "Before";
  // The name is answered before the time is refused, yet the state keeps "Before" below: a refused
  // time must drop the answers already given, not leave half of them set.
  answer({"After", "15 Dec 2026 8am"});
  state.operationsetup.userClick();
  EXPECT_EQ(state.operationname, "Before");
  EXPECT_NE(state.PGMmessage.text().find("YYYY-MM-DD HH:MM"), std::string::npos);
}

TEST_F(OperationMenuTest, ANewPeriodStartsNowAndTheRecordKeepsTheOldOne) {
  state.operationperiodstart = "2026-12-15 02:00";
  // The old period ends at the very minute the clock shows, so the new start of 14:00 follows it
  // without a gap, and its own end is left empty, which means open.
  state.operationperiodend = "2026-12-15 14:00";
  state.newoperationperiod.userClick();
  EXPECT_EQ(state.operationperiodstart, "2026-12-15 14:00");
  EXPECT_EQ(state.operationperiodend, "");
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  ASSERT_EQ(record.activities.size(), 1u);
  EXPECT_EQ(record.activities[0].what, Activity::PeriodStarted);
  // The second click is cancelled an hour later. Had it gone through, the start would read 15:00,
  // so the unchanged 14:00 proves the cancel.
  world.dialogs.answers.push_back(MessageAnswer::Cancel);
  world.clock.advanceSeconds(3600);
  state.newoperationperiod.userClick();
  EXPECT_EQ(state.operationperiodstart, "2026-12-15 14:00") << "cancelled";
}

TEST_F(OperationMenuTest, RowsAddedAndTextsEditedGoToTheEditsAndNotTheRecord) {
  MessageEvent heard;
  heard.utc = world.clock.reading.utcSeconds;
  heard.from = "KF7ABC-9";
  heard.to = "KF7XYZ";
  heard.text = "Need water";
  // The message goes straight into the log with add, without publishMessage. It is heard at 14:00,
  // which makes it row 1, ahead of the row added below for 14:02.
  operationLogOf(ctx).add(ctx, RecordedMessage{heard.utc, 1, MessageEventKind::Received, false, heard.from, heard.to, "", heard.text, 0});
  // The answers run time, from, its number, to, its number, text; both numbers are left blank
  // here.
  answer({"2026-12-15 14:02", "TEAM 2", "", "NCS", "", "Voice: at the bridge"});
  state.ics309addrow.userClick();
  // The first answer picks the row by its place in the log, counted from 1, and the second is the
  // new text.
  answer({"1", "Need water, two people"});
  state.ics309editrow.userClick();
  answer({"2"});  // the row added by hand: its text is the operator's own already
  state.ics309editrow.userClick();
  const Ics309Edits edits = readIcs309Edits(world.file(kIcs309EditsFile));
  ASSERT_EQ(edits.rows.size(), 1u);
  EXPECT_EQ(edits.rows[0].text, "Voice: at the bridge");
  ASSERT_EQ(edits.edits.size(), 1u);
  EXPECT_EQ(edits.edits[0].text, "Need water, two people");
  // The tab before and the line end after make this match the whole text field, so the edited
  // "Need water, two people" written into the record would fail it.
  EXPECT_NE(world.file(kOperationRecordFile).find("\tNeed water\r\n"), std::string::npos);
  EXPECT_NE(state.PGMmessage.text().find("not a message"), std::string::npos);
}

TEST_F(OperationMenuTest, AnExportSaysWhereItWroteOrThatItFailed) {
  answer({(world.root / "ics309.csv").string().c_str()});
  state.exportics309.userClick();
  EXPECT_TRUE(world.hasFile("ics309.csv"));
  EXPECT_EQ(state.PGMmessage.text(), "Saved 1 file: " + (world.root / "ics309.csv").string());
  // A CSV path gives a file in the folder, while this PDF goes to the test world's form printer,
  // which keeps the form and its paper. No paper was set in this test, so Letter is the default.
  answer({(world.root / "ics214.pdf").string().c_str()});
  state.exportics214.userClick();
  ASSERT_EQ(world.forms.printed.size(), 1u);
  EXPECT_EQ(world.forms.printed[0].form.formName, "ICS 214");
  EXPECT_EQ(world.forms.printed[0].paper, Paper::Letter);
  // The folder "missing" was never made, so the write fails. The operator must be told on the
  // screen, and the error file must name the routine.
  answer({(world.root / "missing" / "x.csv").string().c_str()});
  state.exportics309.userClick();
  EXPECT_NE(state.PGMmessage.text().find("could not be written"), std::string::npos);
  EXPECT_NE(world.file("pinplot.err").find(" in SUB OPERATIONEXPORT "), std::string::npos);
}

}  // namespace
}  // namespace pinplot
