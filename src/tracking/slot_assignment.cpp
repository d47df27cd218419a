// Slot assignment: a new station goes into the first free slot (autoassign), and the report's
// station is matched against the tracked slots for the output records (assigncolor): a match
// carries the slot's colour code (see station_slot.h) and marker code.
#include "common/procedure_markers.h"
#include "platform/sound.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The system colour constant of the window background, in decimal: no slot matched.
constexpr const char* kNoSlotColourCode = "-2147483643";
constexpr const char* kSlotMarkerCode = "40";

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

void autoassign(Context& ctx) {
  MainWindowState& state = ctx.state;
  bool done = false;
  auto step = [&](auto&& work) {
    if (!done) ctx.errors.step(kAutoassignMarker, work);
  };
  step([&] { state.PGMmessage.setText("AssigningCALLID"); });
  step([&] { done = state.packetheader.empty(); });
  // Every report with a station identifier names its track, assigned or not.
  step([&] { state.trackname.setText(state.packetheader); });
  step([&] { done = state.autoassigncheckbox.value() != 1; });
  step([&] { done = state.slots.find(state.trackname.text()) != 0; });
  step([&] { ctx.beepIfSoundOn(); });
  step([&] {
    for (int n = 1; n <= kSlotCount; ++n) {
      if (!state.slots[n].isFree()) continue;
      // The change handling of the box resets the slot and saves the settings.
      state.slots[n].CallsignID.setText(state.trackname.text());
      return;
    }
  });
}

void assigncolor(Context& ctx) {
  MainWindowState& state = ctx.state;
  Colour matchColour = kNoMatchColour;
  ctx.errors.step(kAssigncolorMarker, [&] {
    state.slotmatched = "NO";
    state.slotcolorcode = kNoSlotColourCode;
  });
  ctx.errors.step(kAssigncolorMarker, [&] {
    const int n = trackedSlotOf(state, state.trackname.text());
    if (n == 0) return;
    state.slotmatched = "YES";
    state.slotcolorcode = slotColourCode(n);
    state.slotmarkercode = kSlotMarkerCode;
    matchColour = state.slots[n].CallsignID.backColor();
  });
  ctx.errors.step(kAssigncolorMarker, [&] { paintMatchColour(state, matchColour); });
}

}  // namespace pinplot
