/*
 * Checks how stations get into the eight slots and leave them, and how a report finds its slot and
 * colour. autoassign writes a new station into the first free slot, and that change of callsign
 * resets the slot and saves the settings. assigncolor looks up the name in trackname among the
 * tracked slots and writes the slot number into the report. With capture-all on,
 * captureallcallsigns frees one slot at a time in rotation, and changed callsigns are no longer
 * saved.
 */
#include <array>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "common/files.h"
#include "config/settings.h"
#include "tracking/tracking.h"
#include "tracking/tracking_fixture.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

// Marks a slot that a case leaves as it started. The initial text differs from slot to slot, and
// "" is already needed for an emptied slot.
constexpr const char* kKeep = "<initial>";

// One state of the slots and one arriving station. Index 0 of slotsBefore is slot 1.
struct AutoassignCase {
  const char* fault;  // what the case catches
  std::array<const char*, 8> slotsBefore;
  int autoassignBox;
  // A std::string and not a char pointer, because one case holds a zero byte at which a pointer's
  // text would end.
  std::string station;
  int expectedSlot;  // 0: nothing assigned
  bool expectBeep;
};

void PrintTo(const AutoassignCase& c, std::ostream* os) { *os << c.fault; }

class AutoassignTest : public TrackingTest, public ::testing::WithParamInterface<AutoassignCase> {};

TEST_P(AutoassignTest, PutsANewStationIntoTheFirstFreeSlot) {
  const AutoassignCase& c = GetParam();
  for (int n = 1; n <= 8; ++n) {
    // The conversion to std::string makes this compare text. Two char pointers would be compared
    // by address.
    if (std::string(c.slotsBefore[n - 1]) != kKeep) slot(n).CallsignID.setText(c.slotsBefore[n - 1]);
  }
  state.autoassigncheckbox.setValue(c.autoassignBox);
  // Cleared right before the call, so that only beeps from autoassign are counted.
  world.sound.beeps = 0;
  autoassign(ctx, Report{.track = c.station});

  EXPECT_EQ(state.trackname.text(), c.station);
  // An assignment triggers a save, and the save puts its own message over "AssigningCALLID". The
  // older message is left only when no slot was filled.
  EXPECT_EQ(state.PGMmessage.text(), c.expectedSlot ? "SavingChanges" : "AssigningCALLID");
  for (int n = 1; n <= 8; ++n) {
    const std::string before = std::string(c.slotsBefore[n - 1]) == kKeep ? slot(n).initialCallsign()
                                                                           : c.slotsBefore[n - 1];
    // All eight slots are checked, so a station written into a second slot or over a taken one
    // would show up too.
    EXPECT_EQ(slot(n).CallsignID.text(), n == c.expectedSlot ? c.station : before) << c.fault << ", slot " << n;
  }
  EXPECT_EQ(world.sound.beeps, c.expectBeep ? 1 : 0) << c.fault;
}

// The length is given because the text starts with a zero byte, at which a constructor without a
// length would stop and yield an empty string. Quote, line break and comma are included because
// they could upset the settings file.
const std::string kAnyBytes("\x00\xff\"\r\n,\x7f z", 9);

// A slot is free when it is empty or holds its own initial text in any letter case. "CALL ID-4" in
// slot 3 is therefore a callsign, and the station goes to slot 4. The beep announces a new station
// and not an assignment: with A1 to A8 in place it sounds although no slot is filled, while a
// station already held stays silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoassignTest,
    ::testing::Values(
        AutoassignCase{"a slot holding its initial text is free",
                       {"KD7ABC", "W1AW", kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, 1, "N0CALL-9", 3, true},
        AutoassignCase{"an empty slot is free",
                       {"KD7ABC", "W1AW", "", kKeep, kKeep, kKeep, kKeep, kKeep}, 1, "N0CALL-9", 3, true},
        AutoassignCase{"the initial text is recognised whatever its letter case",
                       {"KD7ABC", "W1AW", "call id-3", kKeep, kKeep, kKeep, kKeep, kKeep}, 1, "N0CALL-9", 3, true},
        AutoassignCase{"another slot's initial text is a callsign, not a free mark",
                       {"KD7ABC", "W1AW", "CALL ID-4", kKeep, kKeep, kKeep, kKeep, kKeep}, 1, "N0CALL-9", 4, true},
        AutoassignCase{"a station already in a slot is not assigned again, letter case ignored",
                       {"team7", kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, 1, "TEAM7", 0, false},
        AutoassignCase{"with every slot taken nothing is assigned, but the new station still beeps",
                       {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}, 1, "N0CALL-9", 0, true},
        AutoassignCase{"with automatic assignment off only the track name is set",
                       {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, 0, "N0CALL-9", 0, false},
        AutoassignCase{"a station identifier of any bytes is assigned as it is",
                       {"KD7ABC", kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, 1, kAnyBytes, 2, true}));

// The progress message is written even though the report names no station. The track name and the
// slots stay as they were.
TEST_F(TrackingTest, AutoassignWithoutAStationChangesNothing) {
  state.trackname.setText("previous");
  autoassign(ctx, Report{});
  EXPECT_EQ(state.trackname.text(), "previous");
  EXPECT_EQ(state.PGMmessage.text(), "AssigningCALLID");
  EXPECT_TRUE(slot(3).isFree());
}

TEST_F(TrackingTest, AssignmentResetsTheSlotAndSavesTheSettings) {
  // Position and caption of an earlier station are put in first, to show that the assignment wipes
  // them.
  slot(1).callsignlocation.setText("45.5123, -122.6765");
  slot(1).CallIDLastHeard.setCaption("12/15/2026 1:00:00 PM");
  autoassign(ctx, Report{.track = "kd7abc-9"});
  EXPECT_EQ(slot(1).CallsignID.text(), "kd7abc-9");
  EXPECT_EQ(slot(1).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_EQ(slot(1).CallIDLastHeard.caption(), "0");
  // The file holds the callsign in upper case, while the slot keeps it as received. The line
  // breaks in the search text make sure it fills a whole line.
  EXPECT_NE(world.file(kConfigFileName).find("\r\nKD7ABC-9\r\n"), std::string::npos);
}

// The identifier contains a carriage return and a line feed. Written out unchanged they would
// split its line and push the format marker off index 15, where it is expected.
TEST_F(TrackingTest, AStationIdentifierOfAnyBytesKeepsTheSettingsFileInShape) {
  autoassign(ctx, Report{.track = kAnyBytes});
  ASSERT_EQ(slot(1).CallsignID.text(), kAnyBytes);
  const auto lines = splitLines(world.file(kConfigFileName));
  // Stops the test here if the file is too short, since index 15 is read next.
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[15], "NEW_CONFIG_FORMAT_BELOW");
  // A double quote would end a quoted item when the file is read back: it is stored as '.
  EXPECT_EQ(lines[4], std::string("\x00\xff'  ,\x7f Z", 9));
}

struct ColourCase {
  int slot;
  // Hex text without leading zeros and with red in the lowest byte, the reverse of Colour. For
  // slot 1, "ff0000" and 0x0000FF are both blue, and for slot 3, "8000" is green in either order.
  const char* code;
  Colour boxColour;
};

class AssigncolorCodeTest : public TrackingTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(AssigncolorCodeTest, ATrackedSlotGivesItsCodeAndBoxColour) {
  const ColourCase& c = GetParam();
  slot(c.slot).CallsignID.setText("team7");
  // Set explicitly because not every slot is tracked at the start, and assigncolor passes over
  // untracked ones.
  slot(c.slot).callsigntrack.setValue(1);
  // The name to look up is taken from this field, again ignoring letter case. The report goes in
  // empty and only receives the slot number.
  state.trackname.setText("TEAM7");
  Report report;
  assigncolor(ctx, report);
  EXPECT_EQ(report.slot, c.slot);
  EXPECT_EQ(slotColourCode(report.slot), c.code);
  for (const Field* f : {&state.trackname, &state.txfstring, &state.rxfstring, &state.mxfstring}) {
    EXPECT_EQ(f->backColor(), c.boxColour) << f->name();
  }
}

// Slots 2 and 7 carry pure red and maroon while their boxes are dark red and brown.
INSTANTIATE_TEST_SUITE_P(EverySlot, AssigncolorCodeTest,
                         ::testing::Values(ColourCase{1, "ff0000", 0x0000FF}, ColourCase{2, "ff", 0xC00000},
                                           ColourCase{3, "8000", 0x008000}, ColourCase{4, "800080", 0x800080},
                                           ColourCase{5, "0", 0x000000}, ColourCase{6, "800000", 0x000080},
                                           ColourCase{7, "80", 0x804000}, ColourCase{8, "ff00ff", 0xFF00FF}));

// Slot 2 comes first and has the same name, but with tracking off the search goes on to slot 5.
TEST_F(TrackingTest, AssigncolorSkipsASlotWithTrackingOff) {
  slot(2).CallsignID.setText("N0CALL");
  slot(2).callsigntrack.setValue(0);
  slot(5).CallsignID.setText("n0call");
  slot(5).callsigntrack.setValue(1);
  state.trackname.setText("N0CALL");
  Report report;
  assigncolor(ctx, report);
  EXPECT_EQ(report.slot, 5);
}

TEST_F(TrackingTest, AssigncolorTakesTheLowestTrackedSlot) {
  slot(3).CallsignID.setText("N0CALL");
  slot(3).callsigntrack.setValue(1);
  slot(4).CallsignID.setText("N0CALL");
  slot(4).callsigntrack.setValue(1);
  state.trackname.setText("N0CALL");
  Report report;
  assigncolor(ctx, report);
  EXPECT_EQ(report.slot, 3);
}

TEST_F(TrackingTest, AssigncolorWithoutAMatchPaintsBlack) {
  slot(1).CallsignID.setText("KD7ABC");
  state.trackname.setText("KD7ABC");
  Report report;
  assigncolor(ctx, report);
  ASSERT_EQ(report.slot, 1);

  state.trackname.setText("STRANGER");
  // The same report object is used again, still holding slot 1. It has to be set back to 0 and not
  // just left alone when nothing matches.
  assigncolor(ctx, report);
  EXPECT_EQ(report.slot, 0) << "a report matched before is matched again";
  for (const Field* f : {&state.trackname, &state.txfstring, &state.rxfstring, &state.mxfstring}) {
    // Black is also the box colour of slot 5, so only a slot number of 0 tells that no slot
    // matched.
    EXPECT_EQ(f->backColor(), 0x000000u) << f->name();
  }
}

TEST_F(TrackingTest, AssigncolorIgnoresUntrackedSlotsEntirely) {
  slot(3).CallsignID.setText("N0CALL");  // slot 3 is not tracked at start
  state.trackname.setText("N0CALL");
  Report report;
  assigncolor(ctx, report);
  EXPECT_EQ(report.slot, 0);
}

// --- capture-all ---

class CaptureAllTest : public TrackingTest {
 protected:
  // Fills every slot with a name of its own, so that a freed slot stands out as the only empty
  // one.
  void fillSlots() {
    for (int n = 1; n <= 8; ++n) slot(n).CallsignID.setText("UNIT" + std::to_string(n));
  }
};

// A counter of 3 frees slot 4 and becomes 4, and a counter of 7 frees slot 1 and becomes 0. The
// slots are refilled on each pass because the pass before left one empty.
TEST_F(CaptureAllTest, RotationFreesTheSlotAfterTheCounter) {
  // counter before -> slot freed
  const int expectedFreed[8] = {2, 3, 4, 5, 6, 7, 8, 1};
  for (int counter = 0; counter < 8; ++counter) {
    fillSlots();
    state.capturecounter = counter;
    captureallcallsigns(ctx);
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(slot(n).CallsignID.text().empty(), n == expectedFreed[counter]) << "counter " << counter << " slot " << n;
    }
    EXPECT_EQ(state.capturecounter, counter == 7 ? 0 : counter + 1);
  }
}

// The counter holds the last rotation step: the save that brings it to 7 frees slot 8, the
// next one (from 7) frees slot 1 and wraps the counter to 0.
TEST_F(CaptureAllTest, RotationWrapsFromSlotEightToSlotOne) {
  fillSlots();
  state.capturecounter = 6;
  captureallcallsigns(ctx);
  EXPECT_EQ(slot(8).CallsignID.text(), "");
  // Freeing a slot also resets its position, so the next station does not inherit the old place.
  EXPECT_EQ(slot(8).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_EQ(state.capturecounter, 7);
  captureallcallsigns(ctx);
  EXPECT_EQ(slot(1).CallsignID.text(), "");
  EXPECT_EQ(state.capturecounter, 0);
  captureallcallsigns(ctx);
  EXPECT_EQ(slot(2).CallsignID.text(), "");
  EXPECT_EQ(state.capturecounter, 1);
  // Slot 3 starts untracked, so capture-all has to switch tracking on for the stations it takes in
  // to be followed.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(slot(n).callsigntrack.value(), 1) << n;
}

TEST_F(CaptureAllTest, TurningOnRefusesWhileAMapTechOrTopoProgramIsSelected) {
  for (Field* option : {&state.Option2ImportMapTech, &state.Option3ImportMapTechPRO, &state.Option6ImportNatGeoTOPO}) {
    // Dialogs add up over the loop, and the check below expects exactly one for each program.
    world.dialogs.shown.clear();
    fillSlots();
    option->setValue(1);
    state.captureallON.userClick();
    ASSERT_EQ(world.dialogs.shown.size(), 1u) << option->name();
    EXPECT_EQ(world.dialogs.shown[0].prompt,
              "The CAPTURE ALL feature does not create files for MapTech or TOPO! at this time. Select another "
              "mapping program before selecting this feature.");
    // The click must not leave the option selected after the refusal, and the slots must keep
    // their callsigns.
    EXPECT_FALSE(state.captureallON.checked());
    EXPECT_EQ(slot(1).CallsignID.text(), "UNIT1");
  }
}

TEST_F(CaptureAllTest, TurningOnClearsTheSlotsAndSwitchesTheControls) {
  fillSlots();
  state.Option1ImportSA.setValue(1);
  // No answer is queued, and the feature turns on, so the test dialog answers OK by default.
  state.captureallON.userClick();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].title, "CAPTURE ALL INCOMING STATIONS");
  EXPECT_EQ(world.dialogs.shown[0].buttons, MessageButtons::OkCancel);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(slot(n).CallsignID.text(), "") << n;
  EXPECT_TRUE(state.captureallON.checked());
  EXPECT_FALSE(state.captureallOFF.checked());
  EXPECT_FALSE(state.autoassigncheckbox.visible());
  // The hidden box is also set to 1. Capture-all relies on automatic assignment to fill the slots
  // it has cleared.
  EXPECT_EQ(state.autoassigncheckbox.value(), 1);
  EXPECT_TRUE(state.CaptureAllLabel.visible());
  EXPECT_FALSE(state.CheckMapTacticalNames.enabled());
}

TEST_F(CaptureAllTest, CancellingLeavesEverythingAsItWas) {
  fillSlots();
  // Queued before the click, because the question is asked and answered while the click is being
  // handled.
  world.dialogs.answers.push_back(MessageAnswer::Cancel);
  state.captureallON.userClick();
  EXPECT_EQ(slot(1).CallsignID.text(), "UNIT1");
  EXPECT_FALSE(state.captureallON.checked());
  EXPECT_TRUE(state.autoassigncheckbox.visible());
}

TEST_F(CaptureAllTest, WhileOnCallsignChangesAreNotSavedAndTurningOffKeepsTheCounter) {
  state.captureallON.userClick();
  // Removes any settings file written so far, so that a file found after autoassign could only
  // come from that call.
  world.dir.remove(kConfigFileName);
  state.capturecounter = 5;
  autoassign(ctx, Report{.track = "N0CALL"});  // the hidden box still says "assign"
  EXPECT_EQ(slot(1).CallsignID.text(), "N0CALL");
  EXPECT_FALSE(world.hasFile(kConfigFileName));

  state.captureallOFF.userClick();
  EXPECT_FALSE(state.captureallON.checked());
  EXPECT_TRUE(state.captureallOFF.checked());
  EXPECT_TRUE(state.autoassigncheckbox.visible());
  EXPECT_FALSE(state.CaptureAllLabel.visible());
  EXPECT_TRUE(state.CheckMapTacticalNames.enabled());
  EXPECT_EQ(state.capturecounter, 5);
}

// Whether a slot holds an object's or item's name is learned from the reports: from the one that
// put it there, or later for a name typed in, and those who name units outside hear of it.
TEST_F(TrackingTest, ASlotLearnsFromItsReportsWhetherItHoldsAnObject) {
  autoassign(ctx, Report{.track = "TEAM1", .kind = ReportKind::Object});
  EXPECT_TRUE(unitsOf(ctx)[1].object);
  // Slot 1 is taken by TEAM1, so this station lands in slot 2. Its report kind is not an object's,
  // and the flag stays false.
  autoassign(ctx, Report{.track = "KF7ABC-9", .kind = ReportKind::MicE});
  EXPECT_FALSE(unitsOf(ctx)[2].object);
  slot(1).CallsignID.setText("KF7XYZ-7");
  EXPECT_FALSE(unitsOf(ctx)[1].object) << "another station in the slot";

  // A typed name says nothing about its kind. The slot learns that from the first matching report.
  slot(3).CallsignID.setText("SHELTER");
  int told = 0;
  // Subscribed after the name was typed, so that this edit is not counted. A change of the object
  // flag reaches listeners as a change of the callsign.
  unitsOf(ctx).subscribe([&](const Units&, const UnitChange& change) {
    if (change.slot == 3 && change.has(Aspect::Callsign)) ++told;
  });
  Report item = decoded("SHELTER", "45.5123", "-122.6765");
  item.kind = ReportKind::Item;
  assigntime(ctx, item);
  EXPECT_TRUE(unitsOf(ctx)[3].object);
  EXPECT_EQ(told, 1);
  assigntime(ctx, item);
  EXPECT_EQ(told, 1) << "told of a change only";
}

}  // namespace
}  // namespace pinplot
