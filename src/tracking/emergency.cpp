// A unit that asks for help, and a unit that turns overdue, are told beyond the slot table.
//
// A Mic-E report whose message code is Emergency (no message bit in its destination):
//   unit in a slot  the last-heard box shows "EMERGENCY" and the time of day last heard, red on
//                   white and white on red by turns, once a second, until the operator clicks it
//                   (which also closes the desktop note); the status line; a beep whatever the sound
//                   switch says; the journal; the Unit Plot's mark (it reads the unit); a desktop
//                   note at critical urgency, once when the unit's emergency is raised (also when
//                   a restart brings back an emergency the operator had not cleared)
//   any other       the status line and the journal
// A unit turning overdue: a desktop note at normal urgency.
//
//   status line and journal:  EMERGENCY: KF7ABC-9 (A, Engine 3) at 45.5298 -122.6678
//   desktop note:             "EMERGENCY: KF7ABC-9"  "Unit A (Engine 3) asks for help at 45.5298 -122.6678"
//                             "EMERGENCY: BRAVO"     "Unit A asks for help (TAK 911 Alert)"     raised by TAK
//                             "Overdue: KF7ABC-9"    "Unit A (Engine 3) not heard for 30 minutes; last at 45.5298, -122.6678"
#include <string>
#include <utility>

#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "decode/report.h"
#include "platform/notifier.h"
#include "platform/sound.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

struct BlinkPhase {
  bool lit = true;
};

std::string positionText(const Report& report) {
  if (!report.latitudeDegrees || !report.longitudeDegrees) return report.latitude + " " + report.longitude;
  return fourDecimal(*report.latitudeDegrees) + " " + fourDecimal(*report.longitudeDegrees);
}

// The slot's tactical name; "" for none or the "Tac<n>" a slot starts with.
std::string tacticalName(const StationSlot& slot) {
  const std::string& name = slot.Teamname.text();
  return name == "Tac" + std::to_string(slot.number) ? std::string() : name;
}

bool anyEmergencyShown(Context& ctx) {
  const Units& units = unitsOf(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    if (units[n].emergency) return true;
  }
  return false;
}

// "A, Engine 3" or "A".
std::string slotNaming(const StationSlot& slot) {
  std::string text(1, slot.letter);
  if (!tacticalName(slot).empty()) text += ", " + tacticalName(slot);
  return text;
}

// "Unit A (Engine 3)" or "Unit A".
std::string unitNaming(const StationSlot& slot) {
  std::string text = std::string("Unit ") + slot.letter;
  if (!tacticalName(slot).empty()) text += " (" + tacticalName(slot) + ")";
  return text;
}

std::string emergencyLine(const Report& report, const StationSlot* slot) {
  std::string line = "EMERGENCY: " + report.track;
  if (slot) line += " (" + slotNaming(*slot) + ")";
  return line + " at " + positionText(report);
}

// The desktop note of a slot's emergency, withdrawn when the operator clears the mark.
std::string emergencyTag(int slot) { return std::string("emergency ") + slotLetter(slot); }

void markSlot(Context& ctx, StationSlot& slot) {
  raiseEmergency(ctx, slot.number);
  ctx.platform.sound().beep();
}

std::string positionText(const Unit& unit) {
  if (!unit.position) return unit.storedLocation;
  return fourDecimal(unit.position->latitude) + " " + fourDecimal(unit.position->longitude);
}

// The desktop note of a unit whose emergency was raised.
void notifyEmergency(Context& ctx, const Units& units, const UnitChange& change) {
  if (!change.has(Aspect::Emergency) || !units[change.slot].emergency) return;
  const Unit& unit = units[change.slot];
  ctx.errors.step(kEmergencyMarker, [&] {
    const std::string how = unit.emergencyBy.empty() ? " at " + positionText(unit) : " (" + unit.emergencyBy + ")";
    ctx.platform.notifier().notify({.summary = "EMERGENCY: " + unit.callsign,
                                    .body = unitNaming(ctx.state.slots[change.slot]) + " asks for help" + how,
                                    .urgency = Urgency::Critical,
                                    .tag = emergencyTag(change.slot)});
  });
}

// Half a second lit, half a second dark, for every slot that shows an emergency.
void EmergencyBlinkTimer_Timer(Context& ctx) {
  MainWindowState& s = ctx.state;
  bool& lit = ctx.memos.of<BlinkPhase>().lit;
  lit = !lit;
  for (int n = 1; n <= kSlotCount; ++n) lightEmergency(ctx, n, lit);
  if (!anyEmergencyShown(ctx)) s.EmergencyBlinkTimer.setEnabled(false);
}

}  // namespace

void noteEmergency(Context& ctx, const Report& report) {
  if (report.micEMessage != MicEMessage::Emergency || report.track.empty()) return;
  MainWindowState& s = ctx.state;
  const int n = s.slots.find(report.track);
  StationSlot* slot = n == 0 ? nullptr : &s.slots[n];
  const std::string line = emergencyLine(report, slot);
  ctx.errors.step(kEmergencyMarker, [&] { s.PGMmessage.setText(line); });
  ctx.errors.step(kEmergencyMarker, [&] { journalEvent(ctx, "alert", line); });
  if (slot) ctx.errors.step(kEmergencyMarker, [&] { markSlot(ctx, *slot); });
}

void showEmergency(Context& ctx, int n, bool emergency) {
  showEmergencyMark(ctx, n);
  if (!emergency) {
    if (!anyEmergencyShown(ctx)) ctx.state.EmergencyBlinkTimer.setEnabled(false);
    return;
  }
  ctx.memos.of<BlinkPhase>().lit = true;
  ctx.state.EmergencyBlinkTimer.setEnabled(true);
}

void raiseEmergency(Context& ctx, int n, std::string by) {
  unitsOf(ctx).setEmergency(n, true, std::move(by));
  showEmergency(ctx, n, true);
}

void clearEmergency(Context& ctx, int n) {
  const bool shown = unitsOf(ctx)[n].emergency;
  if (shown) ctx.platform.notifier().withdraw(emergencyTag(n));
  unitsOf(ctx).setEmergency(n, false);
  if (shown) showEmergencyMark(ctx, n);
  if (!anyEmergencyShown(ctx)) ctx.state.EmergencyBlinkTimer.setEnabled(false);
}

void notifyOverdue(Context& ctx, int n, std::int64_t minutes) {
  const Unit& unit = unitsOf(ctx)[n];
  std::string body = unitNaming(ctx.state.slots[n]) + " not heard for " + std::to_string(minutes) + " minutes";
  if (!unit.storedLocation.empty() && unit.storedLocation != kNoLocation) body += "; last at " + unit.storedLocation;
  ctx.platform.notifier().notify(
      {.summary = "Overdue: " + ctx.state.slots[n].CallsignID.text(), .body = body, .urgency = Urgency::Normal});
}

// From the keyboard: the first slot that shows an emergency, as a click on its last-heard box.
void clearemergencymenu_Click(Context& ctx) {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (unitsOf(ctx)[n].emergency) {
      clearEmergency(ctx, n);
      return;
    }
  }
}

void installEmergencyHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.EmergencyBlinkTimer.on(Event::Timer, [&ctx] { EmergencyBlinkTimer_Timer(ctx); });
  s.clearemergencymenu.on(Event::Click, [&ctx] { clearemergencymenu_Click(ctx); });
  unitsOf(ctx).subscribe([&ctx](const Units& units, const UnitChange& change) { notifyEmergency(ctx, units, change); });
  for (int n = 1; n <= kSlotCount; ++n) {
    s.slots[n].CallIDLastHeard.alsoOn(Event::Click, [&ctx, n] { clearEmergency(ctx, n); });
  }
}

}  // namespace pinplot
