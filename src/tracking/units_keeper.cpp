// The units kept across a restart: every published change is appended to pinplot.units (see
// units_file.cpp) as it happens, and the start puts the units back as the file left them, into
// the units and the slot table, before any line is read.
#include <algorithm>
#include <array>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "platform/dialogs.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "tracking/units_file.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

// Lines appended before the file is written anew whole.
constexpr std::size_t kCompactAfterLines = 20000;

// The aspects the file keeps; the tactical name and the tracking box are settings of pinplot.cfg.
constexpr unsigned kKeptAspects = Aspect::Callsign | Aspect::Position | Aspect::Heard | Aspect::Movement |
                                  Aspect::Emergency | Aspect::Overdue;

struct UnitsKeeper {
  bool installed = false;
  bool restored = false;
  bool written = false;  // the file was written whole in this run, so lines may be appended to it
  std::size_t appended = 0;
  std::array<std::uint64_t, kSlotCount + 1> pointsWritten{};
};

UnitsKeeper& keeper(Context& ctx) { return ctx.memos.of<UnitsKeeper>(); }

void writeWhole(Context& ctx, const Units& units) {
  UnitsKeeper& kept = keeper(ctx);
  ctx.dir.replaceAtomically(kUnitsFileName, unitsFileText(units));
  kept.written = true;
  kept.appended = 0;
  for (int n = 1; n <= kSlotCount; ++n) kept.pointsWritten[static_cast<std::size_t>(n)] = units.trackAdded(n);
}

void keepChange(Context& ctx, const Units& units, const UnitChange& change) {
  if ((change.aspects & kKeptAspects) == 0) return;
  // Until the start has read what the last run kept (the settings give the slots their callsigns
  // before), the file is the last run's.
  if (!keeper(ctx).restored) return;
  // A free slot's colour ageing is nothing to keep; its becoming free is.
  if (units[change.slot].isFree() && !change.has(Aspect::Callsign)) return;
  UnitsKeeper& kept = keeper(ctx);
  ctx.errors.step(kKeepUnitsMarker, [&] {
    if (!kept.written || kept.appended >= kCompactAfterLines) return writeWhole(ctx, units);
    std::uint64_t& written = kept.pointsWritten[static_cast<std::size_t>(change.slot)];
    const std::uint64_t added = units.trackAdded(change.slot);
    const bool cleared = added < written;
    const std::string lines =
        unitChangeLines(units, change.slot, static_cast<std::size_t>(cleared ? added : added - written), cleared);
    written = added;
    ctx.dir.appendText(kUnitsFileName, lines);
    kept.appended += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  });
}

// A damaged file is kept beside as pinplot.units.old for whoever wants to look into it; the
// operator hears of it once, and the program starts without it.
void setAsideDamagedFile(Context& ctx) {
  ctx.dir.removeIfExists(kUnitsOldFileName);
  ctx.dir.replaceAtomically(kUnitsFileName, unitsFileText(unitsOf(ctx)), kUnitsOldFileName);
  const std::string text = std::string("The saved units (") + kUnitsFileName + ") could not be read. Pinplot starts " +
                           "without them; the file is kept as " + kUnitsOldFileName + ".";
  journalEvent(ctx, "units", text);
  ctx.platform.dialogs().message(
      {.prompt = text, .buttons = MessageButtons::Ok, .icon = MessageIcon::Exclamation, .title = "PINPLOT UNITS"});
}

// The saved state of a unit, under the callsign, tactical name and tracking the slot has now, and
// the message marks it has now: the messages are kept in their own file, read before this one.
Unit savedInto(const Unit& now, Unit saved) {
  saved.callsign = now.callsign;
  saved.tactical = now.tactical;
  saved.tracked = now.tracked;
  saved.unreadMessages = now.unreadMessages;
  saved.pendingMessages = now.pendingMessages;
  return saved;
}

void restoreSlot(Context& ctx, int n, const Unit& saved) {
  Units& units = unitsOf(ctx);
  // A slot the settings left free takes the unit it held back.
  if (units[n].isFree()) ctx.state.slots[n].CallsignID.setText(saved.callsign);
  if (!iequals(units[n].callsign, saved.callsign)) return;
  units.restore(n, savedInto(units[n], saved));
  showUnitInSlot(ctx, n);
}

}  // namespace

void installUnitsKeeper(Context& ctx) {
  UnitsKeeper& kept = keeper(ctx);
  if (kept.installed) return;
  kept.installed = true;
  unitsOf(ctx).subscribe([&ctx](const Units& units, const UnitChange& change) { keepChange(ctx, units, change); });
}

void restoreUnits(Context& ctx) {
  UnitsKeeper& kept = keeper(ctx);
  if (kept.restored) return;
  kept.restored = true;
  ctx.errors.step(kKeepUnitsMarker, [&] {
    const std::optional<std::string> text = ctx.dir.readIfExists(kUnitsFileName);
    if (!text) return;
    const std::optional<SavedUnits> saved = readUnitsFile(*text);
    if (!saved) return setAsideDamagedFile(ctx);
    {
      const Units::Batch batch(unitsOf(ctx));
      for (int n = 1; n <= kSlotCount; ++n) {
        if (const std::optional<Unit>& unit = (*saved)[static_cast<std::size_t>(n)]) restoreSlot(ctx, n, *unit);
      }
    }
    writeWhole(ctx, unitsOf(ctx));
  });
}

void forgetUnitsState(Context& ctx) {
  Units& units = unitsOf(ctx);
  {
    const Units::Batch batch(units);
    for (int n = 1; n <= kSlotCount; ++n) units.clearState(n);
  }
  for (int n = 1; n <= kSlotCount; ++n) showUnitInSlot(ctx, n);
  ctx.errors.step(kKeepUnitsMarker, [&] { writeWhole(ctx, units); });
}

}  // namespace pinplot
