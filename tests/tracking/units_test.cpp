/*
 * Checks how Units holds the state of the slots and tells listeners of changes. A setter that
 * alters something leads to a UnitChange with the slot and a mask of aspects; outside a batch it
 * is told at once, inside one it waits for the outermost batch to end and is merged per slot. The
 * revision rises by one for each change told, and setting an equal value tells nothing. The last
 * test sends a received report through the whole pipeline and looks for the same single change.
 */
#include "tracking/units.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pipeline/inspect_data_line.h"
#include "tracking/tracking_fixture.h"

namespace pinplot {
namespace {

// The part of a change the tests compare. The defaulted comparison lets whole vectors be matched,
// so order and count are checked along with content.
struct Published {
  int slot;
  unsigned aspects;
  bool operator==(const Published&) const = default;
};

// Lets a failed comparison print the slot and mask in readable form.
std::ostream& operator<<(std::ostream& out, const Published& p) {
  return out << "{slot " << p.slot << ", aspects " << p.aspects << "}";
}

struct PublishingCase {
  const char* fault;  // what the case catches
  std::function<void(Units&)> act;
  std::vector<Published> expected;  // in the order listeners hear them
};

void PrintTo(const PublishingCase& c, std::ostream* os) { *os << c.fault; }

// The nine lowest bits, 1 + 2 + 4 and so on up to 256, which is the mask a restored or cleared
// unit is told with.
constexpr unsigned kEvery = 511;

const PublishingCase kPublishingCases[] = {
    {"a change outside a batch is an operator's act, told at once",
     [](Units& u) { u.setCallsign(3, "KF7ABC-9"); },
     {{3, unsigned(Aspect::Callsign)}}},
    {"setting what a unit already holds tells nothing",
     [](Units& u) {
       // These three values are what a new unit already holds, so no listener may be called and
       // the revision stays 0.
       u.setTracked(1, false);
       u.setEmergency(2, false);
       u.setCallsign(4, "");
     },
     {}},
    {"a report's changes of one slot are one change naming each aspect",
     [](Units& u) {
       const Units::Batch batch(u);
       u.setHeard(2, 100, "12/15/2026 2:30:05 PM", 6000);
       u.setMovement(2, Movement::Moved);
       u.setPosition(2, GeoPoint{45.5, -122.6}, "45.5, -122.6");
     },
     {{2, Aspect::Heard | Aspect::Movement | Aspect::Position}}},
    {"changes of two slots in one batch are told per slot, in slot order",
     [](Units& u) {
       // Slot 7 is changed first but heard second, because the end of a batch goes through the
       // slots in order.
       const Units::Batch batch(u);
       u.setOverdue(7, true);
       u.setTactical(1, "Engine 3");
     },
     {{1, unsigned(Aspect::Tactical)}, {7, unsigned(Aspect::Overdue)}}},
    {"an inner batch waits for the outermost",
     [](Units& u) {
       // If the inner batch told on closing, the emergency and the movement would arrive as two
       // changes instead of one.
       const Units::Batch outer(u);
       {
         const Units::Batch inner(u);
         u.setEmergency(5, true);
       }
       u.setMovement(5, Movement::NotMoving);
     },
     {{5, Aspect::Emergency | Aspect::Movement}}},
    {"a restored unit is told with every aspect, a cleared one too",
     [](Units& u) {
       // Only the callsign is given and the other members keep their defaults, yet every aspect is
       // named. With no batch around them, the two calls make two changes.
       u.restore(6, Unit{.callsign = "W7GPS-1"});
       u.clearState(6);
     },
     {{6, kEvery}, {6, kEvery}}},
};

class UnitsPublishingTest : public ::testing::TestWithParam<PublishingCase> {};

TEST_P(UnitsPublishingTest, ToldOncePerActAndCountedInTheRevision) {
  const PublishingCase& c = GetParam();
  Units units;
  std::vector<Published> heard;
  std::vector<std::uint64_t> revisions;
  units.subscribe([&](const Units& u, const UnitChange& change) {
    heard.push_back({change.slot, change.aspects});
    // Read inside the listener, to show that the revision has already risen when a change is told:
    // the first change sees 1, the second 2.
    revisions.push_back(u.revision());
  });
  c.act(units);
  EXPECT_EQ(heard, c.expected) << c.fault;
  EXPECT_EQ(units.revision(), c.expected.size()) << c.fault;
  for (std::size_t i = 0; i < revisions.size(); ++i) EXPECT_EQ(revisions[i], i + 1) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitsPublishingTest, ::testing::ValuesIn(kPublishingCases));

// A listener that changes a unit while it is told of a change: its change reaches every listener,
// the one that made it too, after every listener heard the first; nothing is told twice or lost.
TEST(UnitsTest, AListenersOwnChangeIsToldAfterTheOneItReactedTo) {
  Units units;
  std::vector<std::string> heard;
  units.subscribe([&](const Units& u, const UnitChange& change) {
    heard.push_back("first " + std::to_string(change.slot));
    // The follow-up change carries movement and overdue but not emergency, so this condition also
    // ends the chain.
    if (change.has(Aspect::Emergency) && u[change.slot].emergency) {
      // Listeners get a const reference; casting it away is legal because the object itself is not
      // const. The two calls are made without a batch but still arrive as one change, since they
      // wait for the telling in progress.
      const_cast<Units&>(u).setMovement(change.slot, Movement::Quiet);
      const_cast<Units&>(u).setOverdue(change.slot, true);
    }
  });
  units.subscribe([&](const Units& u, const UnitChange& change) {
    heard.push_back("second " + std::to_string(change.slot) + (u[change.slot].overdue ? " overdue" : ""));
  });
  units.setEmergency(4, true);
  // The second listener sees overdue even in the first round: the unit is altered at once and only
  // the telling waits. Two rounds of two listeners make four entries and revision 2.
  EXPECT_EQ(heard, (std::vector<std::string>{"first 4", "second 4 overdue", "first 4", "second 4 overdue"}));
  EXPECT_EQ(units.revision(), 2U);
}

TEST(UnitsTest, FindsAStationInAnyCaseAndTheFirstFreeSlot) {
  Units units;
  EXPECT_EQ(units.firstFree(), 1);
  units.setCallsign(1, "KF7ABC-9");
  units.setCallsign(3, "KF7ABC-9");
  // The same station is in slots 1 and 3 and the lower one wins. Slots count from 1, which leaves
  // 0 to mean not found.
  EXPECT_EQ(units.find("kf7abc-9"), 1);
  EXPECT_EQ(units.find("KF7XYZ"), 0);
  EXPECT_EQ(units.firstFree(), 2);
}

TEST(UnitsTest, ATrackKeepsItsNewestPoints) {
  Units units;
  // The times run from 0 to kTrackLimit + 4, five more than fit, so the points 0 to 4 are dropped
  // and 5 becomes the oldest.
  for (std::size_t i = 0; i < kTrackLimit + 5; ++i) {
    units.addTrackPoint(2, TrackPoint{GeoPoint{45.0, -122.0}, static_cast<std::int64_t>(i)});
  }
  ASSERT_EQ(units[2].track.size(), kTrackLimit);
  EXPECT_EQ(units[2].track.front().heardUtc, 5);
  EXPECT_EQ(units[2].track.back().heardUtc, static_cast<std::int64_t>(kTrackLimit + 4));
}

using testing::TrackingTest;

// One received report changes its unit once: the station, its signed position beside the text the
// movement check compares, the time heard, the movement and a point of its track, all in one
// change.
TEST_F(TrackingTest, AReportChangesItsUnitOnce) {
  std::vector<Published> heard;
  Units& units = unitsOf(ctx);
  units.subscribe([&](const Units&, const UnitChange& change) { heard.push_back({change.slot, change.aspects}); });
  inspectdataline(ctx, "KF7ABC-9>APRS,WIDE2-1:!4531.20N/12240.80W>Team 1\r", LineSource::Serial);
  // Slot 2 is tracked and never heard: the overdue check of the same report turns it overdue.
  ASSERT_EQ(heard.size(), 2U);
  EXPECT_EQ(heard[0].slot, 1);
  EXPECT_EQ(heard[1], (Published{2, Aspect::Movement | Aspect::Overdue}));
  // Tested one by one, so the change may name further aspects without failing here.
  for (Aspect a : {Aspect::Callsign, Aspect::Position, Aspect::Heard, Aspect::Movement}) {
    EXPECT_TRUE(has(heard[0].aspects, a)) << static_cast<unsigned>(a);
  }
  const Unit& unit = units[1];
  EXPECT_EQ(unit.callsign, "KF7ABC-9");
  ASSERT_TRUE(unit.position);
  // Degrees and minutes become signed degrees: 45 + 31.20 / 60 is 45.52, and 122 + 40.80 / 60 is
  // 122.68, negative for west.
  EXPECT_DOUBLE_EQ(unit.position->latitude, 45.52);
  EXPECT_NEAR(unit.position->longitude, -122.68, 1e-9);
  EXPECT_EQ(unit.storedLocation, "45.5200, -122.68");
  EXPECT_EQ(unit.movement, Movement::New);
  EXPECT_EQ(unit.heardShown, state.slots[1].CallIDLastHeard.caption());
  EXPECT_EQ(unit.heardUtc, world.clock.now().utcSeconds);
  ASSERT_EQ(unit.track.size(), 1U);
  EXPECT_EQ(unit.track[0].heardUtc, world.clock.now().utcSeconds);
  EXPECT_EQ(unit.lastLine, state.incomingdata.text());

  // Emptied so that only the operator's two acts are counted. They run outside a batch and stay
  // two changes although they touch the same slot.
  heard.clear();
  slot(1).Teamname.userEdit("Engine 3");
  slot(1).callsigntrack.userClick();
  EXPECT_EQ(heard, (std::vector<Published>{{1, unsigned(Aspect::Tactical)}, {1, unsigned(Aspect::Tracked)}}));
  EXPECT_EQ(units[1].tactical, "Engine 3");
  EXPECT_FALSE(units[1].tracked);
}

}  // namespace
}  // namespace pinplot
