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

// The movement a unit shows after the tick: aged to quiet unless it keeps it, overdue when it is
// tracked and silent for the limit.
Movement movementAfterTick(const StationSlot& slot, const Unit& unit, std::int64_t now, double limit) {
  if (slot.callsigntrack.value() == 1 && static_cast<double>(now - unit.heardMinute) >= limit) return Movement::Overdue;
  return keepsMovementAtTick(unit.movement) ? unit.movement : Movement::Quiet;
}

// Whether the slot already shows `movement` (a label not yet coloured by any, as slots 1 and 5
// start, takes its colour at the first tick).
bool shows(const StationSlot& slot, const Unit& unit, Movement movement) {
  return unit.movement == movement && (unit.emergency || slot.CallIDLastHeard.backColor() == movementColour(movement));
}

// A unit heard before that turns overdue tells the desktop once; again only after a report.
void tickSlot(Context& ctx, Units& units, int n, std::int64_t now, double limit) {
  const StationSlot& slot = ctx.state.slots[n];
  const Unit& unit = units[n];
  const bool wasOverdue = unit.movement == Movement::Overdue;
  const Movement next = movementAfterTick(slot, unit, now, limit);
  if (!shows(slot, unit, next)) setSlotMovement(ctx, units, n, next);
  if (next == Movement::Overdue && !wasOverdue && unit.heardMinute != 0 && !slot.isFree()) {
    notifyOverdue(ctx, n, now - unit.heardMinute);
  }
}

// The overdue limit in minutes, read again only when its text changed: the monitor runs with every
// report.
struct OverdueLimit {
  std::string text;
  double minutes = 0;
};

double overdueLimit(Context& ctx) {
  OverdueLimit& limit = ctx.memos.of<OverdueLimit>();
  const std::string& text = ctx.state.overdue.text();
  if (text != limit.text) {
    // Letters or an empty text read as 0.
    limit.minutes = readLenient(text);
    limit.text = text;
  }
  return limit.minutes;
}

}  // namespace

std::int64_t minuteStamp(Context& ctx) { return minutesSinceEpoch(ctx.platform.clock().now().utcSeconds); }

void setSlotMovement(Context& ctx, Units& units, int n, Movement movement) {
  units.setMovement(n, movement);
  units.setOverdue(n, movement == Movement::Overdue);
  showMovement(ctx, n);
}

void setSlotMovement(Context& ctx, int n, Movement movement) { setSlotMovement(ctx, unitsOf(ctx), n, movement); }

void Timer2_Timer(Context& ctx) {
  Units& units = unitsOf(ctx);
  const Units::Batch batch(units);
  const std::int64_t now = minuteStamp(ctx);
  const double limit = overdueLimit(ctx);
  for (int n = 1; n <= kSlotCount; ++n) tickSlot(ctx, units, n, now, limit);
}

void assigntime(Context& ctx, const Report& report) {
  ctx.errors.step(kAssigntimeMarker, [&] { Timer2_Timer(ctx); });
  const int n = report.heldSlot;
  if (n == 0) return;
  Units& units = unitsOf(ctx);
  ctx.errors.step(kAssigntimeMarker, [&] {
    const ClockReading now = ctx.platform.clock().now();
    units.setHeard(n, minutesSinceEpoch(now.utcSeconds), generalDateTime(now.local), now.utcSeconds);
    showLastHeard(ctx, n);
  });
  ctx.errors.step(kAssigntimeMarker, [&] { setSlotMovement(ctx, units, n, Movement::MinorMovement); });
  noteKindOfUnit(ctx, n, report);
}

// A name the operator typed is known as an object's once its reports come; whoever names the
// unit outside (the APRS-IS filter) hears of it as of a change of its callsign.
void noteKindOfUnit(Context& ctx, int n, const Report& report) { unitsOf(ctx).setObject(n, namesObjectOrItem(report)); }

bool namesObjectOrItem(const Report& report) {
  return report.kind == ReportKind::Object || report.kind == ReportKind::Item;
}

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

std::optional<std::int64_t> minutesSilent(Context& ctx, const Unit& unit) {
  if (unit.heardMinute == 0) return std::nullopt;
  return minuteStamp(ctx) - unit.heardMinute;
}

}  // namespace pinplot
