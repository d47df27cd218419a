// The slot table and the units: the table's callsign, tactical name and tracking box are where
// the operator names and follows a unit, so each edit of them (typed, or set by the logic, which
// raises the same events) changes the slot's unit.
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

std::string unitCallsign(const StationSlot& slot) { return slot.isFree() ? std::string() : slot.CallsignID.text(); }

void takeSlotTable(Context& ctx) {
  Units& units = unitsOf(ctx);
  const Units::Batch batch(units);
  for (int n = 1; n <= kSlotCount; ++n) {
    const StationSlot& slot = ctx.state.slots[n];
    units.setCallsign(n, unitCallsign(slot));
    units.setTactical(n, slot.Teamname.text());
    units.setTracked(n, slot.callsigntrack.value() == 1);
  }
}

}  // namespace

void installUnitFields(Context& ctx) {
  takeSlotTable(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = ctx.state.slots[n];
    slot.Teamname.alsoOn(Event::Change, [&ctx, &slot, n] { unitsOf(ctx).setTactical(n, slot.Teamname.text()); });
    slot.callsigntrack.alsoOn(Event::Click,
                              [&ctx, &slot, n] { unitsOf(ctx).setTracked(n, slot.callsigntrack.value() == 1); });
  }
}

}  // namespace pinplot
