// The slot table and the units: the table's callsign, tactical name and tracking box are where
// the operator names and follows a unit, so each edit of them (typed, or set by the logic, which
// raises the same events) changes the slot's unit.
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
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

void showUnitInSlot(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  StationSlot& slot = ctx.state.slots[n];
  const std::string location = unit.storedLocation.empty() ? std::string(kNoLocation) : unit.storedLocation;
  slot.callsignlocation.setText(location);
  if (n == 1) ctx.state.form2slots[1].callsignlocation.setText(location);
  showEmergency(ctx, n, false);
  slot.showLastHeard(unit.heardShown.empty() ? "0" : unit.heardShown);
  slot.lastheard = unit.heardMinute;
  slot.heldObject = unit.object;
  slot.setMovement(unit.movement);
  slot.LabelCallidLetter.setToolTip(unit.lastLine);
  if (unit.emergency) showEmergency(ctx, n, true);
}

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
