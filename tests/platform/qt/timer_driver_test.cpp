/*
 * Checks that TimerDriver keeps Qt timers in step with the timer fields of the window state: a
 * field's enabled flag and interval decide whether its Qt timer runs and how fast, and Qt's ticks
 * come back as the field's Timer event.
 */
#include <gtest/gtest.h>

#include "platform/qt/qt_test_app.h"
#include "platform/qt/timer_driver.h"
#include "window/main_window_state.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

class TimerDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { qtTestApp(); }
  MainWindowState state;
  // Declared after state, so that state is built before the driver takes it and outlives it.
  TimerDriver driver{state};
};

TEST_F(TimerDriverTest, EachTimerStartsAsItsFieldSays) {
  const struct {
    Field* field;
    bool active;
    int interval;
  } timers[] = {{&state.Timer1, false, 60000}, {&state.Timer2, true, 60000}, {&state.Timer3, false, 30000}};
  for (const auto& t : timers) {
    const QTimer* timer = driver.timerOf(*t.field);
    ASSERT_NE(timer, nullptr) << t.field->name();
    EXPECT_EQ(timer->isActive(), t.active) << t.field->name();
    // Intervals are compared for running timers only, here Timer2's 60000.
    if (t.active) {
      EXPECT_EQ(timer->interval(), t.interval) << t.field->name();
    }
  }
  EXPECT_EQ(driver.timerOf(state.PGMmessage), nullptr);
}

TEST_F(TimerDriverTest, FollowsEnabledAndIntervalAndTicksTheField) {
  int ticks = 0;
  state.Timer3.on(Event::Timer, [&] { ++ticks; });
  state.Timer3.setInterval(1);
  EXPECT_FALSE(driver.timerOf(state.Timer3)->isActive());
  state.Timer3.setEnabled(true);
  EXPECT_TRUE(driver.timerOf(state.Timer3)->isActive());
  EXPECT_EQ(driver.timerOf(state.Timer3)->interval(), 1);
  ASSERT_TRUE(serveEventsUntil([&] { return ticks >= 2; }));
  state.Timer3.setEnabled(false);
  EXPECT_FALSE(driver.timerOf(state.Timer3)->isActive());
  // Timer2 is still enabled, yet interval 0 must stop it; a plain Qt timer would fire on every
  // pass of the event loop.
  state.Timer2.setInterval(0);
  EXPECT_FALSE(driver.timerOf(state.Timer2)->isActive());
}

}  // namespace
}  // namespace pinplot
