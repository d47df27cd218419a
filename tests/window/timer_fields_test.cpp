// The window's timer fields wired to a recording stand-in for the event loop's timers.
#include "window/timer_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/timers.h"
#include "window/main_window_state.h"

namespace pinplot {
namespace {

// Replaces real timers with records, so the tests can see what TimerFields asks for and fire a
// tick by hand without waiting. TimerFields adds a timer for a timer field and sets it again when
// Enabled or Interval changes; timerOf leads from a field to its record.
class RecordedTimers : public Timers {
 public:
  struct Timer {
    std::function<void()> tick;
    bool running = false;
    int interval = 0;
    // Counts set() calls even when the values stay the same, which is how a restart shows.
    int sets = 0;
  };
  int add(std::function<void()> tick) override {
    timers.push_back({std::move(tick)});
    return static_cast<int>(timers.size()) - 1;
  }
  void set(int timer, bool running, int intervalMs) override {
    Timer& t = timers.at(static_cast<std::size_t>(timer));
    t.running = running;
    t.interval = intervalMs;
    ++t.sets;
  }
  // A timer's number is its index here, starting at 0. Another add() may move the records and
  // leave earlier references dangling.
  std::vector<Timer> timers;
};

class TimerFieldsTest : public ::testing::Test {
 protected:
  // For a field without a timer the number is -1; the check reports the field's name, then at()
  // throws on the converted index.
  RecordedTimers::Timer& timerOf(const Field& field) {
    const int number = fields.timerOf(field);
    EXPECT_GE(number, 0) << field.name();
    return timers.timers.at(static_cast<std::size_t>(number));
  }
  MainWindowState state;
  RecordedTimers timers;
  // Comes last because it is built from the state and timers above.
  TimerFields fields{state, timers};
};

TEST_F(TimerFieldsTest, EachTimerStartsAsItsFieldSays) {
  const struct {
    Field* field;
    bool running;
    int interval;
  } expected[] = {{&state.Timer1, false, 60000}, {&state.Timer2, true, 60000}, {&state.Timer3, false, 30000}};
  for (const auto& e : expected) {
    const RecordedTimers::Timer& timer = timerOf(*e.field);
    EXPECT_EQ(timer.running, e.running) << e.field->name();
    if (e.running) {
      EXPECT_EQ(timer.interval, e.interval) << e.field->name();
    }
  }
  EXPECT_EQ(fields.timerOf(state.PGMmessage), -1);
}

TEST_F(TimerFieldsTest, FollowsEnabledAndIntervalAndTicksTheField) {
  int ticks = 0;
  state.Timer3.on(Event::Timer, [&] { ++ticks; });
  state.Timer3.setInterval(1);
  EXPECT_FALSE(timerOf(state.Timer3).running);
  state.Timer3.setEnabled(true);
  EXPECT_TRUE(timerOf(state.Timer3).running);
  EXPECT_EQ(timerOf(state.Timer3).interval, 1);
  timerOf(state.Timer3).tick();
  timerOf(state.Timer3).tick();
  EXPECT_EQ(ticks, 2);
  state.Timer3.setEnabled(false);
  EXPECT_FALSE(timerOf(state.Timer3).running);
  // Timer2 is still enabled here; an interval of 0 alone stops it.
  state.Timer2.setInterval(0);
  EXPECT_FALSE(timerOf(state.Timer2).running);
}

// A new interval restarts the count; a change of any other attribute leaves the count running
// (restarting it on every change would keep a busy window's timer from ever firing).
TEST_F(TimerFieldsTest, OnlyEnabledAndIntervalRestartTheCount) {
  // Compared as a difference, so the sets made at start-up don't matter.
  const int before = timerOf(state.Timer2).sets;
  state.Timer2.setInterval(5000);
  EXPECT_EQ(timerOf(state.Timer2).sets, before + 1);
  EXPECT_EQ(timerOf(state.Timer2).interval, 5000);
  state.Timer2.setText("not followed");
  EXPECT_EQ(timerOf(state.Timer2).sets, before + 1);
}

}  // namespace
}  // namespace pinplot
