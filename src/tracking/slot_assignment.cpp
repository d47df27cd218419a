// Slot assignment: a new station goes into the first free slot (autoassign), and the report's
// station is matched against the tracked slots for the output records (assigncolor): the report
// carries the matched slot's number, from which the records take its colour code (see
// station_slot.h) and marker code.
#include "common/procedure_markers.h"
#include "decode/report.h"
#include "platform/sound.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The first tracked slot holding `station`; 0 when none.
int trackedSlotOf(const MainWindowState& state, std::string_view station) {
  for (int n = 1; n <= kSlotCount; ++n) {
    const StationSlot& slot = state.slots[n];
    if (slot.holds(station) && slot.callsigntrack.value() == 1) return n;
  }
  return 0;
}

void paintMatchColour(MainWindowState& state, Colour colour) {
  for (Field* field : {&state.trackname, &state.txfstring, &state.rxfstring, &state.mxfstring}) {
    field->setBackColor(colour);
  }
}

}  // namespace

void autoassign(Context& ctx, const Report& report) {
  MainWindowState& state = ctx.state;
  bool done = false;
  auto step = [&](auto&& work) {
    if (!done) ctx.errors.step(kAutoassignMarker, work);
  };
  step([&] { state.PGMmessage.setText("AssigningCALLID"); });
  step([&] { done = report.track.empty(); });
  // Every report with a station identifier names its track, assigned or not.
  step([&] { state.trackname.setText(report.track); });
  step([&] { done = state.autoassigncheckbox.value() != 1; });
  step([&] { done = state.slots.find(state.trackname.text()) != 0; });
  step([&] { ctx.beepIfSoundOn(); });
  step([&] {
    for (int n = 1; n <= kSlotCount; ++n) {
      if (!state.slots[n].isFree()) continue;
      // The change handling of the box resets the slot; the new callsign is a changed setting,
      // written to pinplot.cfg unless the capture of all stations runs.
      state.slots[n].CallsignID.setText(state.trackname.text());
      unitsOf(ctx).setObject(n, namesObjectOrItem(report));
      return;
    }
  });
}

int findHeldSlot(Context& ctx, const Report& report) { return ctx.state.slots.find(report.station); }

void assigncolor(Context& ctx, Report& report) {
  MainWindowState& state = ctx.state;
  Colour matchColour = kNoMatchColour;
  report.slot = 0;
  ctx.errors.step(kAssigncolorMarker, [&] {
    const int n = trackedSlotOf(state, state.trackname.text());
    if (n == 0) return;
    report.slot = n;
    matchColour = state.slots[n].CallsignID.backColor();
  });
  ctx.errors.step(kAssigncolorMarker, [&] { paintMatchColour(state, matchColour); });
}

}  // namespace pinplot
