// Last heard and overdue: every report stamps its slot with the time, and the one-minute
// monitor (Timer2) greys the labels of units heard earlier and turns tracked units yellow once
// they have been silent for the minutes in `overdue`.
//
// The minute stamp counts real elapsed minutes since 1970-01-01 00:00 UTC, so the silence of a
// unit is measured correctly across month ends, year ends and daylight-saving changes. A slot
// never heard keeps the stamp 0 and so counts as overdue from the first tick on.
//
// Label colour cycle of a tracked unit:
//   report            -> white (then green when moved or new, red when at the same position)
//   next tick         -> white turns grey (button face); green and red stay
//   silent >= limit   -> yellow after every tick, until the next report
#include <array>

#include "common/datetime.h"
#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "decode/report.h"
#include "platform/clock.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

// A unit heard moving, new or at the same position keeps its colour until its next report.
bool keepsMovementAtTick(Movement movement) {
  return movement == Movement::New || movement == Movement::Moved || movement == Movement::NotMoving;
}

void ageLastHeardColours(Context& ctx) {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (!keepsMovementAtTick(ctx.state.slots[n].movement())) setSlotMovement(ctx, n, Movement::Quiet);
  }
}

using SlotMarks = std::array<bool, kSlotCount + 1>;

SlotMarks overdueNow(const MainWindowState& state) {
  SlotMarks overdue{};
  for (int n = 1; n <= kSlotCount; ++n) overdue[n] = shownOverdue(state.slots[n]);
  return overdue;
}

// A unit heard before that turns overdue tells the desktop once; again only after a report.
void markOverdueSlots(Context& ctx, std::int64_t now, const SlotMarks& wasOverdue) {
  MainWindowState& state = ctx.state;
  // Letters or an empty text read as 0.
  const double limit = readLenient(state.overdue.text());
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = state.slots[n];
    if (slot.callsigntrack.value() == 1 && static_cast<double>(now - slot.lastheard) >= limit) {
      setSlotMovement(ctx, n, Movement::Overdue);
      if (!wasOverdue[n] && slot.lastheard != 0 && !slot.isFree()) notifyOverdue(ctx, slot, now - slot.lastheard);
    }
  }
}

}  // namespace

std::int64_t minuteStamp(Context& ctx) { return minutesSinceEpoch(ctx.platform.clock().now().utcSeconds); }

void setSlotMovement(Context& ctx, int n, Movement movement) {
  ctx.state.slots[n].setMovement(movement);
  Units& units = unitsOf(ctx);
  units.setMovement(n, movement);
  units.setOverdue(n, movement == Movement::Overdue);
}

void Timer2_Timer(Context& ctx) {
  const Units::Batch batch(unitsOf(ctx));
  const SlotMarks wasOverdue = overdueNow(ctx.state);
  ageLastHeardColours(ctx);
  markOverdueSlots(ctx, minuteStamp(ctx), wasOverdue);
}

void assigntime(Context& ctx, const Report& report) {
  MainWindowState& state = ctx.state;
  ctx.errors.step(kAssigntimeMarker, [&] { Timer2_Timer(ctx); });
  const int n = report.heldSlot;
  if (n == 0) return;
  StationSlot& slot = state.slots[n];
  std::string shown;
  ctx.errors.step(kAssigntimeMarker, [&] {
    shown = generalDateTime(ctx.platform.clock().now().local);
    slot.showLastHeard(shown);
  });
  ctx.errors.step(kAssigntimeMarker, [&] { setSlotMovement(ctx, n, Movement::MinorMovement); });
  ctx.errors.step(kAssigntimeMarker, [&] {
    slot.lastheard = minuteStamp(ctx);
    unitsOf(ctx).setHeard(n, slot.lastheard, std::move(shown), ctx.platform.clock().now().utcSeconds);
  });
  noteKindOfUnit(ctx, slot, report);
}

// A name the operator typed is known as an object's once its reports come; whoever names the
// unit outside (the APRS-IS filter) hears of it as of a change of its callsign.
void noteKindOfUnit(Context& ctx, StationSlot& slot, const Report& report) {
  const bool object = namesObjectOrItem(report);
  slot.heldObject = object;
  unitsOf(ctx).setObject(slot.number, object);
}

bool namesObjectOrItem(const Report& report) { return report.kind == "object" || report.kind == "item"; }

void installOverdueMonitor(Context& ctx) {
  ctx.state.Timer2.on(Event::Timer, [&ctx] { Timer2_Timer(ctx); });
}

const char* movementWord(Movement movement) {
  switch (movement) {
    case Movement::Quiet: return "quiet";
    case Movement::MinorMovement: return "minor movement";
    case Movement::New: return "new";
    case Movement::Moved: return "moving";
    case Movement::NotMoving: return "not moving";
    case Movement::Overdue: return "overdue";
  }
  return "";
}

bool shownOverdue(const StationSlot& slot) { return slot.movement() == Movement::Overdue; }

bool shownNotMoving(const StationSlot& slot) { return slot.movement() == Movement::NotMoving; }

std::optional<std::int64_t> minutesSilent(Context& ctx, const Unit& unit) {
  if (unit.heardMinute == 0) return std::nullopt;
  return minuteStamp(ctx) - unit.heardMinute;
}

}  // namespace pinplot
