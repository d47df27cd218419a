/*
 * Checks what a user's edits, clicks and double clicks on the slots change, and how often each one
 * saves the settings. Changes go through the handlers installed by the fixture, which reset the
 * slot and write the settings file. The tests count saves through savesDuring and read the file
 * back. While capture-all is on, changed callsigns still reset their slots but are not saved.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/files.h"
#include "config/settings.h"
#include "tracking/tracking.h"
#include "tracking/tracking_fixture.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

constexpr Colour kGreen = 0x80FF80;
constexpr Colour kRed = 0xFF0000;

class SlotEditingTest : public TrackingTest {
 protected:
  // Every save of the settings lets events run exactly once.
  int savesDuring(const std::function<void()>& act) {
    // Only the difference counts, since preparing a test may already have saved.
    const int before = world.pump.yields;
    act();
    return world.pump.yields - before;
  }
};

// Callsign, position and caption belong to the old station and go at once. Colour and stamp stay
// until the next report replaces them.
TEST_F(SlotEditingTest, ANewCallsignResetsPositionAndCaptionButNotColourOrStamp) {
  slot(3).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.6765");
  // The first report turns the box green as a new position. The second, from the same place, turns
  // it red, the colour that has to survive the edit.
  track("KD7ABC", "45.5123", "-122.6765");
  ASSERT_EQ(lastHeardColour(3), kRed);
  const auto stamp = unit(3).heardMinute;

  const int saves = savesDuring([&] { slot(3).CallsignID.userEdit("W1AW"); });

  EXPECT_EQ(slot(3).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_EQ(slot(3).CallIDLastHeard.caption(), "0");
  EXPECT_EQ(lastHeardColour(3), kRed);
  EXPECT_EQ(unit(3).heardMinute, stamp);
  EXPECT_EQ(slot(3).callsigntrack.value(), 0);
  EXPECT_EQ(saves, 1);
  EXPECT_NE(world.file(kConfigFileName).find("\r\nW1AW\r\n"), std::string::npos);

  track("W1AW", "45.5123", "-122.6765");
  EXPECT_EQ(lastHeardColour(3), kGreen);  // the same place counts as new for a new station
}

TEST_F(SlotEditingTest, SlotOneAlsoResetsTheMirrorWindow) {
  state.form2slots[1].callsignlocation.setText("45.5123, -122.6765");
  slot(1).CallsignID.userEdit("KD7ABC");
  EXPECT_EQ(state.form2slots[1].callsignlocation.text(), "(latitude/longitude)");
}

TEST_F(SlotEditingTest, DoubleClickingACallsignWhileCaptureAllIsOnDoesNotSave) {
  slot(5).CallsignID.setText("KD7ABC");
  // Set directly and not by a click, which would ask for confirmation and clear the slots.
  state.captureallON.setChecked(true);
  // The callsign set above was saved while capture-all was still off, so that file has to go
  // before the double click is judged.
  world.dir.remove(kConfigFileName);
  slot(5).CallsignID.userDblClick();
  EXPECT_EQ(slot(5).CallsignID.text(), "");
  EXPECT_EQ(slot(5).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_FALSE(world.hasFile(kConfigFileName));
}

TEST_F(SlotEditingTest, DoubleClickingTheLetterRecallsTheRawLine) {
  slot(3).CallsignID.setText("KD7ABC");
  track("KD7ABC", "45.5123", "-122.6765");
  // A different line is put in first, so that the recalled one can be told from what was already
  // there.
  state.incomingdata.setText("a later line");
  slot(3).LabelCallidLetter.userDblClick();
  EXPECT_EQ(state.incomingdata.text(), "KD7ABC>APRS,WIDE2-1:!45.5123/-122.6765>");
}

TEST_F(SlotEditingTest, ClearingAllCallsignsSavesOncePerSlotAndKeepsTacticalNames) {
  // The double click on the callsign field and the menu entry have to do the same work.
  for (Field* trigger : {&state.callsign, &state.clearstationsmenu}) {
    for (int n = 1; n <= 8; ++n) slot(n).CallsignID.setText("UNIT" + std::to_string(n));
    const int saves = savesDuring([&] {
      if (trigger == &state.callsign) trigger->userDblClick();
      else trigger->userClick();
    });
    // Each slot's change saves by itself, so clearing eight filled slots gives eight saves and not
    // one at the end.
    EXPECT_EQ(saves, 8) << trigger->name();
    EXPECT_EQ(state.PGMmessage.text(), "SavingChanges");
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(slot(n).CallsignID.text(), "") << n;
      EXPECT_EQ(slot(n).Teamname.text(), "Tac" + std::to_string(n)) << n;
    }
  }
}

TEST_F(SlotEditingTest, ClearingAllCallsignsWhileCaptureAllIsOnNeverSaves) {
  for (int n = 1; n <= 8; ++n) slot(n).CallsignID.setText("UNIT" + std::to_string(n));
  state.captureallON.setChecked(true);
  EXPECT_EQ(savesDuring([&] { state.callsign.userDblClick(); }), 0);
  // With no save following, nothing writes "SavingChanges" over this message.
  EXPECT_EQ(state.PGMmessage.text(), "Clearing all Callsigns");
}

TEST_F(SlotEditingTest, ClearingTacticalNamesLeavesTheCallsigns) {
  slot(2).CallsignID.setText("KD7ABC");
  const int saves = savesDuring([&] { state.cleartacticalsmenu.userClick(); });
  // Every slot starts with a tactical name, so each of the eight really changes and saves.
  EXPECT_EQ(saves, 8);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(slot(n).Teamname.text(), "") << n;
  EXPECT_EQ(slot(2).CallsignID.text(), "KD7ABC");
  EXPECT_EQ(slot(1).CallsignID.text(), "CALL ID-1");
}

TEST_F(SlotEditingTest, TacticalNameEditsSave) {
  EXPECT_EQ(savesDuring([&] { slot(4).Teamname.userEdit("Engine 3"); }), 1);
  EXPECT_NE(world.file(kConfigFileName).find("\"TACTICALTEAM4\",\"Engine 3\"\r\n"), std::string::npos);
  EXPECT_EQ(savesDuring([&] { slot(4).Teamname.userDblClick(); }), 1);
  EXPECT_EQ(slot(4).Teamname.text(), "");
  EXPECT_EQ(savesDuring([&] { slot(4).Teamname.userDblClick(); }), 0);  // already empty: no change
}

TEST_F(SlotEditingTest, TrackingSwitchSavesOnlyWhenItChanges) {
  // Slot 4 starts untracked, so setting 0 changes nothing and must not even create the file.
  EXPECT_EQ(savesDuring([&] { slot(4).callsigntrack.setValue(0); }), 0);
  EXPECT_FALSE(world.hasFile(kConfigFileName));
  EXPECT_EQ(savesDuring([&] { slot(4).callsigntrack.userClick(); }), 1);
  // Index 11 holds the tracking switch of slot 4, written as a number with a blank on either side.
  EXPECT_EQ(splitLines(world.file(kConfigFileName)).at(11), " 1 ");
}

TEST_F(SlotEditingTest, AutoassignBoxSaves) {
  // The box starts checked, so one click turns it off and the file shows 0 on the line after the
  // tracking switch of slot 4.
  EXPECT_EQ(savesDuring([&] { state.autoassigncheckbox.userClick(); }), 1);
  EXPECT_EQ(splitLines(world.file(kConfigFileName)).at(12), " 0 ");
}

}  // namespace
}  // namespace pinplot
