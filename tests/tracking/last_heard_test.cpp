/*
 * Checks the minute stamp, the colour of the last-heard box and the state word beside a unit as
 * reports arrive and silence grows. Reports go in through assigntime alone or through the
 * fixture's track(), which also runs the position step. The clock moves only when a test sets or
 * advances it, and Timer2.tick() then judges the silence, so a test has to move the clock before
 * it ticks. Results are read back from the slot's fields and from the units held by the context.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "common/datetime.h"
#include "tracking/tracking.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_internal.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kGreen = 0x80FF80;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kYellow = 0xFFFF00;

// Slots 2 and 6 hold the same station, one typed in lower case. Only slot 2 is stamped, so the
// match ignores letter case and stops at the first hit, and slot 6 keeps its caption "0" and
// minute 0.
TEST_F(TrackingTest, AssigntimeStampsTheFirstSlotOfTheStation) {
  slot(2).CallsignID.setText("kd7abc");
  slot(6).CallsignID.setText("KD7ABC");
  assigntime(ctx, decoded("KD7ABC", "45.5123", "-122.6765"));
  EXPECT_EQ(slot(2).CallIDLastHeard.caption(), "12/15/2026 2:30:05 PM");
  // White is what assigntime leaves by itself. Green or red would need assigncoords, which is not
  // run here.
  EXPECT_EQ(lastHeardColour(2), kWhite);
  EXPECT_EQ(unit(2).heardMinute, minutesSinceEpoch(world.clock.now().utcSeconds));
  EXPECT_EQ(slot(6).CallIDLastHeard.caption(), "0");
  EXPECT_EQ(unit(6).heardMinute, 0);
}

// Timer2 never ticks here, yet slot 1 turns yellow. The overdue check therefore also runs inside
// assigntime, even for a report that matches no slot.
TEST_F(TrackingTest, AssigntimeForAStationInNoSlotOnlyRunsTheMonitor) {
  state.autoassigncheckbox.setValue(0);
  assigntime(ctx, decoded("STRANGER", "45.5123", "-122.6765"));
  EXPECT_EQ(lastHeardColour(1), kYellow);  // tracked and never heard
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(unit(n).heardMinute, 0) << n;
}

// The stamp is a whole minute with the seconds dropped. 14:30:00 and 14:30:59 both give the minute
// of 14:30, while rounding would put the second report one minute later.
TEST_F(TrackingTest, TwoReportsInOneMinuteGiveTheSameStamp) {
  slot(1).CallsignID.setText("KD7ABC");
  world.clock.set(LocalTime{2026, 12, 15, 14, 30, 0});
  track("KD7ABC", "45.5123", "-122.6765");
  const auto first = unit(1).heardMinute;
  world.clock.set(LocalTime{2026, 12, 15, 14, 30, 59});
  track("KD7ABC", "45.5123", "-122.6765");
  EXPECT_EQ(unit(1).heardMinute, first);
}

// One silence, from the moment a unit was heard to the moment of the check. Each moment is a UTC
// time with its own offset, so a case can change the wall clock's offset in between.
struct SilenceCase {
  const char* fault;  // what the case catches
  LocalTime heardUtc;
  int heardOffset;  // minutes east of UTC on the wall clock
  LocalTime checkedUtc;
  int checkedOffset;
  // Minutes, as the text typed into the overdue field, so that empty and malformed entries can be
  // cases too.
  const char* limit;
  bool expectOverdue;
};

// GoogleTest finds this by argument-dependent lookup and prints the sentence for a failed case
// instead of the raw bytes of the struct. It has to stay in the namespace of SilenceCase.
void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.fault; }

// The leading colons are needed: inside pinplot a plain testing:: means pinplot::testing, the
// fixture's namespace, and not GoogleTest's.
class OverdueTest : public TrackingTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(OverdueTest, ATrackedUnitTurnsYellowAfterExactlyTheLimit) {
  const SilenceCase& c = GetParam();
  slot(1).CallsignID.setText("KD7ABC");
  state.overdue.setText(c.limit);
  world.clock.set(c.heardUtc, c.heardOffset);
  track("KD7ABC", "45.5123", "-122.6765");
  // track() leaves a first position as moved and green, a colour the tick does not grey. Without
  // this line the cases that are not overdue would never reach the button face colour.
  setMovement(1, Movement::MinorMovement);  // as a report without a position step leaves it
  world.clock.set(c.checkedUtc, c.checkedOffset);
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(1), c.expectOverdue ? kYellow : kButtonFaceColour) << c.fault;
}

constexpr int kEst = -300, kEdt = -240;

// Most limits are tried from both sides. From 23:59 to 00:58 is 59 minutes and not overdue, to
// 00:59 is 60 and overdue. When clocks go forward, 06:30 UTC shows 1:30 and 07:29 UTC shows 3:29,
// yet only 59 minutes have passed. When they go back, both moments show 1:30 although 60 minutes
// have passed. With a limit of 0, a silence of 30 seconds is already enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverdueTest,
    ::testing::Values(
        SilenceCase{"59 minutes of a 60 minute limit", {2026, 6, 10, 10, 0, 0}, 0, {2026, 6, 10, 10, 59, 59}, 0, "60",
                    false},
        SilenceCase{"60 minutes of a 60 minute limit", {2026, 6, 10, 10, 0, 0}, 0, {2026, 6, 10, 11, 0, 0}, 0, "60",
                    true},
        SilenceCase{"a silence over the end of a 31-day month, one minute short", {2026, 1, 31, 23, 59, 0}, 0,
                    {2026, 2, 1, 0, 58, 0}, 0, "60", false},
        SilenceCase{"a silence over the end of a 31-day month, at the limit", {2026, 1, 31, 23, 59, 0}, 0,
                    {2026, 2, 1, 0, 59, 0}, 0, "60", true},
        SilenceCase{"a month-end midnight alone does not make a unit overdue", {2026, 4, 30, 23, 50, 0}, 0,
                    {2026, 5, 1, 0, 1, 0}, 0, "60", false},
        SilenceCase{"the end of February, one minute short", {2026, 2, 28, 23, 30, 0}, 0, {2026, 3, 1, 0, 29, 0}, 0,
                    "60", false},
        SilenceCase{"a silence over the year end, at the limit", {2026, 12, 31, 23, 30, 0}, 0,
                    {2027, 1, 1, 0, 30, 0}, 0, "60", true},
        SilenceCase{"clocks going forward, one minute short (wall clock shows 2 hours)", {2026, 3, 8, 6, 30, 0}, kEst,
                    {2026, 3, 8, 7, 29, 0}, kEdt, "60", false},
        SilenceCase{"clocks going forward, at the limit", {2026, 3, 8, 6, 30, 0}, kEst, {2026, 3, 8, 7, 30, 0}, kEdt,
                    "60", true},
        SilenceCase{"clocks going back, at the limit (wall clock shows no time passed)", {2026, 11, 1, 5, 30, 0}, kEdt,
                    {2026, 11, 1, 6, 30, 0}, kEst, "60", true},
        SilenceCase{"an empty limit reads as 0: overdue at the next tick", {2026, 6, 10, 10, 0, 0}, 0,
                    {2026, 6, 10, 10, 0, 30}, 0, "", true},
        SilenceCase{"a limit of letters reads as 0", {2026, 6, 10, 10, 0, 0}, 0, {2026, 6, 10, 10, 0, 30}, 0, "abc",
                    true},
        SilenceCase{"a limit is read leniently: \"15x\" is 15", {2026, 6, 10, 10, 0, 0}, 0, {2026, 6, 10, 10, 14, 0}, 0,
                    "15x", false}));

// The limit reads as 0 and the unit was never heard, so the tracking switch is all that keeps the
// box from turning yellow.
TEST_F(TrackingTest, AnUntrackedSlotNeverTurnsYellow) {
  slot(3).CallsignID.setText("KD7ABC");  // slot 3 is not tracked at start
  state.overdue.setText("");
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(3), kButtonFaceColour);
}

TEST_F(TrackingTest, TrackedSlotsNeverHeardAreOverdueFromTheFirstTick) {
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(1), kYellow);
  EXPECT_EQ(lastHeardColour(2), kYellow);
  EXPECT_EQ(lastHeardColour(3), kButtonFaceColour);
}

TEST_F(TrackingTest, TheTickGreysWhiteLabelsAndLeavesGreenAndRed) {
  // Slots 1 and 2 are tracked from the start. Slots 3 and 4 are switched on so that the tick
  // judges all four.
  for (int n : {3, 4}) slot(n).callsigntrack.setValue(1);
  // Every unit counts as heard this very minute, so none is overdue and each colour below follows
  // from the movement alone. Slot 4 loses its overdue yellow because the tick judges the stamp
  // afresh.
  for (int n = 1; n <= 4; ++n) unitsOf(ctx).setHeard(n, minutesSinceEpoch(world.clock.now().utcSeconds), "", 0);
  setMovement(1, Movement::MinorMovement);
  setMovement(2, Movement::Moved);
  setMovement(3, Movement::NotMoving);
  setMovement(4, Movement::Overdue);
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(1), kButtonFaceColour);
  EXPECT_EQ(lastHeardColour(2), kGreen);
  EXPECT_EQ(lastHeardColour(3), kRed);
  EXPECT_EQ(lastHeardColour(4), kButtonFaceColour);
}

TEST_F(TrackingTest, AnOverdueUnitStaysYellowTickAfterTick) {
  slot(1).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.6765");
  slot(1).CallIDLastHeard.setBackColor(kWhite);
  world.clock.advanceSeconds(61 * 60);
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(1), kYellow);
  // The second tick meets a box that is already yellow and must not grey it as it greys a white
  // one.
  world.clock.advanceSeconds(60);
  state.Timer2.tick();
  EXPECT_EQ(lastHeardColour(1), kYellow);
  track("KD7ABC", "45.5123", "-122.6765");
  EXPECT_EQ(lastHeardColour(1), kRed);  // heard again at the same place
}

// The word beside the tactical name follows the unit through reports, ticks, silence and an
// emergency, with the colour of the last-heard box.
TEST_F(TrackingTest, TheStateWordFollowsTheUnit) {
  const Field& word = slot(1).LabelUnitState;
  // Compares the word, and for a word that is not empty also requires its background to equal that
  // of the last-heard box.
  const auto expectWord = [&](const char* shown, const char* when) {
    EXPECT_EQ(word.caption(), shown) << when;
    // (A slot starts with the box in a colour of no state; an empty word's colour is not seen.)
    if (*shown) {
      EXPECT_EQ(word.backColor(), lastHeardColour(1)) << when;
    }
  };
  slot(1).CallsignID.setText("KD7ABC");
  expectWord("", "never heard");
  track("KD7ABC", "45.5123", "-122.6765");
  expectWord("new", "its first position");
  track("KD7ABC", "45.5123", "-122.6765");
  expectWord("not moving", "heard where it was");
  track("KD7ABC", "45.5200", "-122.6765");
  expectWord("moving", "moved");
  assigntime(ctx, decoded("KD7ABC", "45.5200", "-122.6765"));
  expectWord("minor movement", "heard without a position step");
  state.Timer2.tick();
  expectWord("quiet", "the next tick");
  state.overdue.setText("10");
  world.clock.advanceSeconds(11 * 60);
  state.Timer2.tick();
  expectWord("overdue", "silent past the limit");
  // The flag is stored first and then shown. clearEmergency later brings back "overdue", so the
  // emergency covers the unit's movement state without replacing it.
  unitsOf(ctx).setEmergency(1, true);
  showEmergency(ctx, 1, true);
  expectWord("EMERGENCY", "an emergency");
  EXPECT_EQ(word.foreColor(), 0xC00000u) << "a red that reads on white";
  clearEmergency(ctx, 1);
  expectWord("overdue", "the emergency cleared");
  EXPECT_EQ(word.foreColor(), kWindowTextColour);
  slot(1).CallsignID.setText("");
  EXPECT_EQ(word.caption(), "") << "a free slot";
}

}  // namespace
}  // namespace pinplot
