// The slot controls: callsign and tactical name boxes, tracking switches, the letter labels and
// the Stations menu's clear commands. The same handlers run for a person's edit and for a
// change made by the logic (automatic assignment, capture-all rotation, settings loading).
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

// A new callsign starts without a position or a last-heard time; its colour and minute stamp
// stay until the next report or tick.
void CallsignID_Change(Context& ctx, int n) {
  MainWindowState& state = ctx.state;
  StationSlot& slot = state.slots[n];
  Units& units = unitsOf(ctx);
  const Units::Batch batch(units);
  units.setCallsign(n, slot.isFree() ? std::string() : slot.CallsignID.text());
  units.setObject(n, false);
  // Another unit in the slot: the emergency was the one before's.
  if (units[n].emergency) clearEmergency(ctx, n);
  units.setHeard(n, units[n].heardMinute, "0", units[n].heardUtc);
  showLastHeard(ctx, n);
  units.setPosition(n, std::nullopt, "");
  showLocation(ctx, n);
  units.clearTrack(n);
}

void clearTacticalName(Context& ctx, int n) { ctx.state.slots[n].Teamname.setText(""); }

void clearAllTacticalNames(Context& ctx) {
  for (int n = 1; n <= kSlotCount; ++n) clearTacticalName(ctx, n);
}

// The raw line of the unit's last report, recalled into the incoming-data box.
void LabelCallidLetter_DblClick(Context& ctx, int n) { ctx.state.incomingdata.setText(unitsOf(ctx)[n].lastLine); }

void installSlotHandlers(Context& ctx, int n) {
  StationSlot& slot = ctx.state.slots[n];
  slot.CallsignID.on(Event::Change, [&ctx, n] { CallsignID_Change(ctx, n); });
  slot.CallsignID.on(Event::DblClick, [&ctx, n] { clearSlot(ctx, n); });
  slot.Teamname.on(Event::DblClick, [&ctx, n] { clearTacticalName(ctx, n); });
  slot.LabelCallidLetter.on(Event::DblClick, [&ctx, n] { LabelCallidLetter_DblClick(ctx, n); });
}

}  // namespace

void clearSlot(Context& ctx, int n) { ctx.state.slots[n].CallsignID.setText(""); }

void clearAllCallsigns(Context& ctx) {
  ctx.state.PGMmessage.setText("Clearing all Callsigns");
  for (int n = 1; n <= kSlotCount; ++n) clearSlot(ctx, n);
}

void installSlotEditingHandlers(Context& ctx) {
  MainWindowState& state = ctx.state;
  for (int n = 1; n <= kSlotCount; ++n) installSlotHandlers(ctx, n);
  state.callsign.on(Event::DblClick, [&ctx] { clearAllCallsigns(ctx); });
  state.clearstationsmenu.on(Event::Click, [&ctx] { clearAllCallsigns(ctx); });
  state.cleartacticalsmenu.on(Event::Click, [&ctx] { clearAllTacticalNames(ctx); });
}

void installTrackingHandlers(Context& ctx) {
  installSlotEditingHandlers(ctx);
  installCaptureAllHandlers(ctx);
  installOverdueMonitor(ctx);
  installEmergencyHandlers(ctx);
  installUnitFields(ctx);
}

}  // namespace pinplot
