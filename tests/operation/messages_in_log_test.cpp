// The communications log of messages that went through the messaging subsystem for real: one
// heard from a unit over a KISS TNC, ours sent to it and its acknowledgement heard back, and one
// to all units, each in the log in its order with its numbers.
#include <gtest/gtest.h>

#include "intake/line_intake.h"
#include "messaging/messaging.h"
#include "operation/operation_log.h"
#include "operation/operation_logs.h"
#include "support/test_world.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

class MessagesInLogTest : public testing::WorldTest {
 protected:
  MessagesInLogTest() {
    installMessaging(ctx);
    installOperationRecorder(ctx);
    state.mycall = "N0CALL-7";
    state.txkiss = true;
    world.kiss.connect("localhost", 8001);
    world.kiss.accept();
    unitsOf(ctx).setCallsign(1, "KF7ABC-9");
    unitsOf(ctx).setTracked(1, true);
    unitsOf(ctx).setCallsign(2, "W7GPS-1");
    unitsOf(ctx).setTracked(2, true);
  }
  void hear(const std::string& line) { handOverLine(ctx, line + "\r", LineSource::Kiss); }
};

TEST_F(MessagesInLogTest, MessagesInAndOutBecomeTheRowsOfTheLog) {
  hear("KF7ABC-9>APRS,WIDE1-1::N0CALL-7 :Need water at the trailhead{12");
  world.clock.advanceSeconds(60);
  ASSERT_TRUE(sendMessage(ctx, "KF7ABC-9", "Water on the way").empty());
  const std::vector<RecordedMessage>& sent = operationLogOf(ctx).record(ctx).messages;
  ASSERT_FALSE(sent.empty());
  const std::string number = sent.back().number;
  hear("KF7ABC-9>APRS::N0CALL-7 :ack" + number);
  world.clock.advanceSeconds(60);
  ASSERT_TRUE(sendToAllUnits(ctx, "All units report status").empty());
  const std::vector<Ics309Row> rows = ics309Rows(operationLogOf(ctx).record(ctx), {}, TimeSpan{});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].from, "KF7ABC-9");
  EXPECT_EQ(rows[0].fromNumber, "12");
  EXPECT_EQ(rows[0].text, "Need water at the trailhead");
  EXPECT_EQ(rows[1].from, "N0CALL-7");
  EXPECT_EQ(rows[1].to, "KF7ABC-9");
  EXPECT_EQ(rows[1].fromNumber, number);
  EXPECT_EQ(rows[1].text.rfind("Water on the way (acknowledged ", 0), 0u) << rows[1].text;
  EXPECT_EQ(rows[2].text, "All units report status");
  EXPECT_EQ(rows[3].to, "W7GPS-1");
  const std::vector<NotableActivity> activities = notableActivities(operationLogOf(ctx).record(ctx), TimeSpan{});
  ASSERT_FALSE(activities.empty());
  EXPECT_EQ(activities.back().text, "Message to all units: All units report status");
}

}  // namespace
}  // namespace pinplot
