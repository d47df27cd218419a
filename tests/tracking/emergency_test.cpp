// A Mic-E Emergency from a unit in a slot, from a station in none, the mark's clearing, and the
// desktop note of a unit that turns overdue.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/report.h"
#include "pipeline/inspect_data_line.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/journal.h"
#include "tracking/tracking_fixture.h"
#include "unitplot/unit_plot.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

constexpr Colour kRedText = 0xFF0000;
// Both the marked box's background and the text colour of the blink's dark half.
constexpr Colour kWhite = 0xFFFFFF;

// Destinations of the same position (32.4273 N, 12.129 W) with message bits 000 and 101.
constexpr const char* kEmergency = "KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/\r";
// S and R carry the same latitude digits as 3 and 2 but with the message bit set, so S2R reads 101
// where 322 reads 000 and the position stays the same.
constexpr const char* kInService = "KF7ABC-9>S2RU6T,WIDE2-1:`(_fn}Oj/\r";
// The same report as kEmergency from a callsign that the fixture puts in no slot.
constexpr const char* kStrangerEmergency = "W1AW-7>322U6T,WIDE2-1:`(_fn}Oj/\r";

// Puts one tracked unit, KF7ABC-9, in slot 2 (the B of the messages) and collects the alerts
// written to the journal, so that each test only has to feed lines, move the clock and tick the
// timers by hand.
class EmergencyTest : public TrackingTest {
 protected:
  EmergencyTest() {
    state.soundon.setValue(0);  // the sound plays whatever the switch says
    state.autoassigncheckbox.setValue(0);
    slot(2).CallsignID.setText("KF7ABC-9");
    slot(2).Teamname.setText("Engine 3");
    slot(2).callsigntrack.setValue(1);
    // Only "alert" entries are kept, so the tests can compare the whole list without other journal
    // entries getting in the way.
    watchJournal(ctx, [this](std::string_view what, std::string_view text) {
      if (what == "alert") journal.emplace_back(text);
    });
  }
  // The watcher captures `this` and the context belongs to the base fixture, which outlives
  // `journal`; it has to be taken off before the list is gone.
  ~EmergencyTest() override { watchJournal(ctx, nullptr); }

  // The beeps one line gives.
  int beepsOf(const std::string& line) {
    // The fake counts beeps over the whole test, so the difference is what this line alone added.
    const int before = world.sound.beeps;
    inspectdataline(ctx, line, LineSource::Serial);
    return world.sound.beeps - before;
  }
  // Also false when the slot is not plotted at all, so a false result alone does not show that the
  // unit is on the map.
  bool plottedInEmergency(int n) {
    for (const PlottedUnit& unit : plottedUnits(ctx)) {
      if (unit.slot == n) return unit.emergency;
    }
    return false;
  }

  std::vector<std::string> journal;
};

TEST_F(EmergencyTest, AUnitInASlotIsMarkedEverywhereUntilTheOperatorClicksItsBox) {
  const int quietBeeps = beepsOf(kInService);
  const std::string lastHeard = slot(2).CallIDLastHeard.caption();
  EXPECT_TRUE(world.notifier.shown.empty()) << "In Service is no emergency";
  EXPECT_EQ(beepsOf(kEmergency), quietBeeps + 1);

  const std::string line = "EMERGENCY: KF7ABC-9 (B, Engine 3) at 32.4273 -12.1290";
  EXPECT_EQ(state.PGMmessage.text(), line);
  EXPECT_EQ(journal, std::vector<std::string>{line});
  ASSERT_EQ(world.notifier.shown.size(), 1u);
  EXPECT_EQ(world.notifier.shown[0].summary, "EMERGENCY: KF7ABC-9");
  EXPECT_EQ(world.notifier.shown[0].body, "Unit B (Engine 3) asks for help at 32.4273 -12.1290");
  EXPECT_EQ(world.notifier.shown[0].urgency, Urgency::Critical);
  EXPECT_TRUE(plottedInEmergency(2));

  // The mark, and beside it when the unit was last heard; red on white and white on red by turns,
  // the time readable in both.
  Field& box = slot(2).CallIDLastHeard;
  EXPECT_EQ(box.caption(), "EMERGENCY 2:30 PM");
  EXPECT_EQ(box.backColor(), kWhite);
  EXPECT_EQ(box.foreColor(), kRedText);
  ASSERT_TRUE(state.EmergencyBlinkTimer.enabled());
  EXPECT_EQ(state.EmergencyBlinkTimer.interval(), 500) << "inverted, then lit: once a second";
  state.EmergencyBlinkTimer.tick();
  EXPECT_EQ(box.foreColor(), kWhite);
  EXPECT_EQ(box.backColor(), kRedText);
  state.EmergencyBlinkTimer.tick();
  EXPECT_EQ(box.foreColor(), kRedText);
  EXPECT_EQ(box.backColor(), kWhite);

  // Later reports keep the mark and move its time on; a minute's tick and the overdue colours
  // leave it as it is.
  world.clock.advanceSeconds(90);
  inspectdataline(ctx, kInService, LineSource::Serial);
  state.Timer2.tick();
  EXPECT_EQ(box.caption(), "EMERGENCY 2:31 PM");
  EXPECT_EQ(box.backColor(), kWhite);

  box.userClick();
  EXPECT_NE(box.caption(), "EMERGENCY");
  EXPECT_NE(box.caption(), lastHeard) << "the last report's time, held while the mark showed";
  EXPECT_EQ(box.foreColor(), kWindowTextColour);
  EXPECT_EQ(box.backColor(), movementColour(unit(2).movement));
  EXPECT_FALSE(state.EmergencyBlinkTimer.enabled());
  EXPECT_FALSE(plottedInEmergency(2));
  EXPECT_EQ(world.notifier.shown.size(), 1u);
  EXPECT_EQ(world.notifier.withdrawn, std::vector<std::string>{world.notifier.shown[0].tag})
      << "the desktop's note is closed with the mark";
  box.userClick();
  EXPECT_EQ(world.notifier.withdrawn.size(), 1u) << "a click on a box with no mark closes nothing";
}

// The note follows the unit's emergency: once when it is raised, whatever raised it (a report, or
// a restart bringing back an emergency the operator had not cleared), not again while it stands.
TEST_F(EmergencyTest, TheDesktopIsToldOncePerEmergencyRaised) {
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  EXPECT_EQ(world.notifier.shown.size(), 1u) << "the same emergency again";
  slot(2).CallIDLastHeard.userClick();
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  EXPECT_EQ(world.notifier.shown.size(), 2u) << "a new emergency after the operator cleared the last";

  Unit restored;
  restored.callsign = "W7ABC-3";
  restored.tracked = true;
  restored.emergency = true;
  restored.position = GeoPoint{45.52, -122.68};
  restored.storedLocation = "45.5200, -122.68";
  slot(4).Teamname.setText("Medic 1");
  unitsOf(ctx).restore(4, restored);
  ASSERT_EQ(world.notifier.shown.size(), 3u);
  EXPECT_EQ(world.notifier.shown[2].summary, "EMERGENCY: W7ABC-3");
  EXPECT_EQ(world.notifier.shown[2].body, "Unit D (Medic 1) asks for help at 45.5200 -122.6800");
  EXPECT_EQ(world.notifier.shown[2].urgency, Urgency::Critical);
}

TEST_F(EmergencyTest, AnotherStationInTheSlotEndsTheMark) {
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  slot(2).CallsignID.setText("KF7XYZ-7");
  EXPECT_FALSE(unit(2).emergency);
  EXPECT_EQ(slot(2).CallIDLastHeard.caption(), "0");
  EXPECT_EQ(slot(2).CallIDLastHeard.foreColor(), kWindowTextColour);
}

// The blinking stops only when the last mark is cleared.
TEST_F(EmergencyTest, TwoUnitsBlinkTogetherUntilBothAreCleared) {
  slot(5).CallsignID.setText("W1AW-7");
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  inspectdataline(ctx, kStrangerEmergency, LineSource::Serial);
  state.EmergencyBlinkTimer.tick();
  EXPECT_EQ(slot(2).CallIDLastHeard.foreColor(), slot(5).CallIDLastHeard.foreColor());
  slot(2).CallIDLastHeard.userClick();
  EXPECT_TRUE(state.EmergencyBlinkTimer.enabled());
  EXPECT_EQ(slot(5).CallIDLastHeard.caption().rfind("EMERGENCY", 0), 0u);
  slot(5).CallIDLastHeard.userClick();
  EXPECT_FALSE(state.EmergencyBlinkTimer.enabled());
}

TEST_F(EmergencyTest, AStationInNoSlotIsToldOnTheStatusLineAndTheJournalOnly) {
  const int beeps = beepsOf(kStrangerEmergency);
  const std::string line = "EMERGENCY: W1AW-7 at 32.4273 -12.1290";
  EXPECT_EQ(state.PGMmessage.text(), line);
  EXPECT_EQ(journal, std::vector<std::string>{line});
  EXPECT_TRUE(world.notifier.shown.empty());
  EXPECT_EQ(beeps, 0);
  for (int n = 1; n <= kSlotCount; ++n) EXPECT_FALSE(unit(n).emergency) << n;
  EXPECT_FALSE(state.EmergencyBlinkTimer.enabled());
}

TEST_F(EmergencyTest, ADesktopWithoutTheNoteServiceChangesNothingElse) {
  world.notifier.serviceRuns = false;
  inspectdataline(ctx, kEmergency, LineSource::Serial);
  EXPECT_EQ(slot(2).CallIDLastHeard.caption(), "EMERGENCY 2:30 PM");
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

// A unit heard once and then silent past the limit tells the desktop once, at normal urgency;
// after its next report it may tell again. A unit never heard tells nothing.
TEST_F(EmergencyTest, AUnitTurningOverdueTellsTheDesktopOnce) {
  state.overdue.setText("30");
  // Slot 3 is tracked but never sends a report; the single note expected below shows that it stays
  // silent.
  slot(3).CallsignID.setText("KF7NEW-1");
  slot(3).callsigntrack.setValue(1);
  inspectdataline(ctx, kInService, LineSource::Serial);
  // One minute over the limit of 30, which is also the 31 minutes the note's body gives.
  world.clock.advanceSeconds(31 * 60);
  state.Timer2.tick();
  // The second tick finds the unit still overdue and must not repeat the note.
  state.Timer2.tick();
  ASSERT_EQ(world.notifier.shown.size(), 1u);
  EXPECT_EQ(world.notifier.shown[0].summary, "Overdue: KF7ABC-9");
  EXPECT_EQ(world.notifier.shown[0].body, "Unit B (Engine 3) not heard for 31 minutes; last at 32.4273, -12.129");
  EXPECT_EQ(world.notifier.shown[0].urgency, Urgency::Normal);

  inspectdataline(ctx, kInService, LineSource::Serial);
  // Counted from the new report, exactly 30 minutes is enough: the limit itself already counts as
  // overdue.
  world.clock.advanceSeconds(30 * 60);
  state.Timer2.tick();
  EXPECT_EQ(world.notifier.shown.size(), 2u);
}

}  // namespace
}  // namespace pinplot
