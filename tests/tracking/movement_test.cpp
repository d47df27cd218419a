/*
 * Checks how a report's position is compared with the place stored for its slot, and what that
 * does to the label colour, the stored text and the "moving" mark. locationText cuts the
 * coordinates to a short text. An equal text means not moving, and otherwise checkmovement
 * compares the numbers against a threshold. The table cases preset a stored text and run
 * assigntime before assigncoords, while the later tests use the fixture's track() for the whole
 * sequence.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tracking/tracking.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_internal.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kGreen = 0x80FF80;
constexpr Colour kRed = 0xFF0000;

// Latitude keeps at most 7 characters and longitude 9, with the minus sign counted. So "-45.5123"
// loses its last digit, and "-122.676583333333" becomes "-122.6765", where rounding would give
// -122.6766.
TEST(LocationText, CutsByCharactersNeverRounding) {
  EXPECT_EQ(locationText("45.5123", "-122.676583333333"), "45.5123, -122.6765");
  EXPECT_EQ(locationText("-45.5123", "-122.676583333333"), "-45.512, -122.6765");
  EXPECT_EQ(locationText("5.1234", "12.3456789012"), "5.1234, 12.345678");
  EXPECT_EQ(locationText("", ""), ", ");
}

// One report set against one stored place, with the colour, text and mark it should leave behind.
struct MovementCase {
  const char* fault;  // what the case catches
  const char* stored;  // callsign1location before the report
  const char* latitude;
  const char* longitude;
  Colour expectedColour;
  const char* expectedStored;
  bool expectMovingMark;  // with "track only moving" checked
};

void PrintTo(const MovementCase& c, std::ostream* os) { *os << c.fault; }

class MovementTest : public TrackingTest, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(MovementTest, ColoursTheLabelAndStoresTheLocation) {
  const MovementCase& c = GetParam();
  slot(1).CallsignID.setText("KD7ABC");
  // The callsign has to be in the slot before this, because a new callsign resets the stored
  // location. Only the text is preset here, with no numeric position.
  unitsOf(ctx).setPosition(1, std::nullopt, c.stored);
  state.CheckTrackOnlyMoving.setValue(1);
  const Report report = decoded("KD7ABC", c.latitude, c.longitude);
  assigntime(ctx, report);  // the label is white before the position step
  assigncoords(ctx, report);
  EXPECT_EQ(lastHeardColour(1), c.expectedColour) << c.fault;
  EXPECT_EQ(slot(1).callsignlocation.text(), c.expectedStored) << c.fault;
  // The second window's slot 1 has to show the same text as the main one.
  EXPECT_EQ(state.form2slots[1].callsignlocation.text(), c.expectedStored) << c.fault;
  EXPECT_EQ(state.movingMarked(), c.expectMovingMark) << c.fault;
  EXPECT_EQ(state.PGMmessage.text(), "AssigningCoordinates");
  // Even "abc" or a stored text without a comma must pass without an entry in the error file.
  EXPECT_FALSE(world.hasFile("pinplot.err")) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementTest,
    ::testing::Values(
        MovementCase{"the first position of a newly placed unit is new", "(latitude/longitude)", "45.5123",
                     "-122.676583333333", kGreen, "45.5123, -122.6765", true},
        MovementCase{"the reset marker counts as new", "0", "45.5123", "-122.676583333333", kGreen,
                     "45.5123, -122.6765", true},
        MovementCase{"the same position text is red and not moving", "45.5123, -122.6765", "45.5123",
                     "-122.676583333333", kRed, "45.5123, -122.6765", false},
        MovementCase{"0.0008 degree of latitude is below the threshold", "45.5123, -122.6765", "45.5131",
                     "-122.676583333333", kWhite, "45.5131, -122.6765", false},
        MovementCase{"0.0011 degree of latitude is movement", "45.5123, -122.6765", "45.5134", "-122.676583333333",
                     kGreen, "45.5134, -122.6765", true},
        MovementCase{"longitude alone can make a unit move", "45.5123, -122.6765", "45.5123", "-122.6777", kGreen,
                     "45.5123, -122.6777", true},
        MovementCase{"a southern latitude is cut to -45.512, so -45.5129 reads as the same place",
                     "-45.512, -122.6765", "-45.5129", "-122.676583333333", kRed, "-45.512, -122.6765", false},
        MovementCase{"a latitude that does not read as a number is not movement", "45.5123, -122.6765", "abc",
                     "-122.676583333333", kWhite, "abc, -122.6765", false},
        MovementCase{"a stored location without a comma is not movement", "garbage", "45.5123",
                     "-122.676583333333", kWhite, "45.5123, -122.6765", false}));

// If letter case mattered, autoassign would put the station into slot 1, which is free at the
// start, and slot 2 would keep its placeholder.
TEST_F(TrackingTest, ACallsignTypedInCaseOfTheReportStillMatches) {
  slot(2).CallsignID.setText("kd7abc");
  track("KD7ABC", "45.5123", "-122.676583333333");
  EXPECT_EQ(slot(2).callsignlocation.text(), "45.5123, -122.6765");
}

TEST_F(TrackingTest, TheLetterRemembersTheRawLineOfTheLastReport) {
  slot(3).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.676583333333");
  EXPECT_EQ(slot(3).LabelCallidLetter.toolTip(), "KD7ABC>APRS,WIDE2-1:!45.5123/-122.676583333333>");
}

// Automatic assignment is off, since otherwise the stranger would be given a free slot and the
// test would lose its point.
TEST_F(TrackingTest, AStationInNoSlotChangesNoSlotAndNoMark) {
  state.autoassigncheckbox.setValue(0);
  state.CheckTrackOnlyMoving.setValue(1);
  track("STRANGER", "45.5123", "-122.676583333333");
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(slot(n).callsignlocation.text(), "(latitude/longitude)") << n;
  EXPECT_FALSE(state.movingMarked());
}

// The first match in slot order takes the whole update. Slot 5 keeps its placeholder and its
// caption "0".
TEST_F(TrackingTest, TheSameStationInTwoSlotsUpdatesOnlyTheFirst) {
  slot(2).CallsignID.setText("KD7ABC");
  slot(5).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.676583333333");
  EXPECT_EQ(slot(2).callsignlocation.text(), "45.5123, -122.6765");
  EXPECT_EQ(lastHeardColour(2), kGreen);
  EXPECT_EQ(slot(5).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_EQ(slot(5).CallIDLastHeard.caption(), "0");
}

// The checkbox governs only the mark. The label still turns green for a new position.
TEST_F(TrackingTest, WithoutTrackOnlyMovingTheMarkIsNeverSet) {
  slot(1).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.676583333333");
  EXPECT_EQ(lastHeardColour(1), kGreen);
  EXPECT_FALSE(state.movingMarked());
}

// checkmovement writes "YES" or leaves the string alone, so a caller has to reset it before each
// use or an old "YES" stays. The last call compares 45.6 with 45.5123, a step of 0.0877 and far
// over the threshold.
TEST_F(TrackingTest, CheckmovementOnlyEverSaysYes) {
  slot(1).CallsignID.setText("KD7ABC");
  std::string moving = "previous";
  checkmovement("45.5123, -122.6765", 45.5123, -122.6765, moving);
  EXPECT_EQ(moving, "previous");
  checkmovement("45.5123, -122.6765", std::nullopt, -122.6765, moving);
  EXPECT_EQ(moving, "previous") << "a position that is not a number cannot be compared";
  checkmovement("45.6, -122.6765", 45.5123, -122.6765, moving);
  EXPECT_EQ(moving, "YES");
}

}  // namespace
}  // namespace pinplot
