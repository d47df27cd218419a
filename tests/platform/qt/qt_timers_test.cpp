/*
 * Runs real Qt timers through QtTimers: a test adds a callback, starts its timer by number, serves
 * the event loop until two ticks have come and then stops it.
 */
#include "platform/qt/qt_timers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

class QtTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { qtTestApp(); }
  QtTimers timers;
};

TEST_F(QtTimersTest, ATimerRunsAsSetAndTicks) {
  int ticks = 0;
  const int number = timers.add([&] { ++ticks; });
  const QTimer* timer = timers.timer(number);
  ASSERT_NE(timer, nullptr);
  // add() leaves the timer stopped; set() is what starts it.
  EXPECT_FALSE(timer->isActive());
  timers.set(number, true, 1);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1);
  ASSERT_TRUE(serveEventsUntil([&] { return ticks >= 2; }));
  timers.set(number, false, 1);
  EXPECT_FALSE(timer->isActive());
  // Numbers that add() did not hand out give null, above the range and below it.
  EXPECT_EQ(timers.timer(number + 1), nullptr);
  EXPECT_EQ(timers.timer(-1), nullptr);
}

// An exception thrown by a tick must not leave the event loop (Qt would end the program).
TEST_F(QtTimersTest, ATickThatThrowsKeepsTheTimerGoing) {
  int ticks = 0;
  const int number = timers.add([&] {
    ++ticks;
    throw std::runtime_error("a handler's failure");
  });
  timers.set(number, true, 1);
  // The second tick is the proof: it can come only if the timer outlived the first throw.
  EXPECT_TRUE(serveEventsUntil([&] { return ticks >= 2; }));
  timers.set(number, false, 1);
}

}  // namespace
}  // namespace pinplot
