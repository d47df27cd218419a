// Capture-all mode: every slot is tracked, and each completed save of the data files frees one
// slot in the order 2, 3, 4, 5, 6, 7, 8, 1, 2, ... so the eight slots follow the most recent
// stations. The rotation position survives switching the mode off and on.
#include "common/procedure_markers.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kCaptureRefusal =
    "The CAPTURE ALL feature does not create files for MapTech or TOPO! at this time. Select another "
    "mapping program before selecting this feature.";
constexpr const char* kCaptureTitle = "CAPTURE ALL INCOMING STATIONS";
constexpr const char* kCapturePrompt =
    "This option will clear all the existing callsign boxes (and write only Street Atlas data) as well "
    "as disable writing TACTICAL Names. Is this OK?";

// The slot the rotation frees for a counter value 1..8 (8 wraps round to slot 1).
int slotFreedAt(int counter) { return counter >= kSlotCount ? 1 : counter + 1; }

bool mapProgramRefusesCaptureAll(const MainWindowState& state) {
  return state.Option2ImportMapTech.value() != 0 || state.Option3ImportMapTechPRO.value() != 0 ||
         state.Option6ImportNatGeoTOPO.value() != 0;
}

void captureallON_Click(Context& ctx) {
  MainWindowState& state = ctx.state;
  if (mapProgramRefusesCaptureAll(state)) {
    ctx.platform.dialogs().message(MessageBox{.prompt = kCaptureRefusal, .title = ""});
    return;
  }
  const MessageAnswer answer = ctx.platform.dialogs().message(
      MessageBox{.prompt = kCapturePrompt, .buttons = MessageButtons::OkCancel, .title = kCaptureTitle});
  if (answer == MessageAnswer::Ok) {
    clearAllCallsigns(ctx);
    state.captureallON.setChecked(true);
    state.captureallOFF.setChecked(false);
    state.autoassigncheckbox.setVisible(false);
    state.CaptureAllLabel.setVisible(true);
    state.CheckMapTacticalNames.setEnabled(false);
  }
  ctx.platform.pump().yield();
}

void captureallOFF_Click(Context& ctx) {
  MainWindowState& state = ctx.state;
  state.captureallON.setChecked(false);
  state.captureallOFF.setChecked(true);
  state.autoassigncheckbox.setVisible(true);
  state.CaptureAllLabel.setVisible(false);
  state.CheckMapTacticalNames.setEnabled(true);
}

}  // namespace

void captureallcallsigns(Context& ctx) {
  MainWindowState& state = ctx.state;
  ctx.errors.step(kCaptureAllCallsignsMarker, [&] {
    // Each box that changes is a changed setting, and pinplot.cfg is written for it.
    for (int n = 1; n <= kSlotCount; ++n) state.slots[n].callsigntrack.setValue(1);
  });
  ctx.errors.step(kCaptureAllCallsignsMarker, [&] { ctx.platform.pump().yield(); });
  ctx.errors.step(kCaptureAllCallsignsMarker, [&] { ++state.capturecounter; });
  ctx.errors.step(kCaptureAllCallsignsMarker, [&] {
    const int n = slotFreedAt(state.capturecounter);
    if (state.capturecounter >= kSlotCount) state.capturecounter = 0;
    clearSlot(ctx, n);
  });
  ctx.errors.step(kCaptureAllCallsignsMarker, [&] { ctx.platform.pump().yield(); });
}

void installCaptureAllHandlers(Context& ctx) {
  ctx.state.captureallON.on(Event::Click, [&ctx] { captureallON_Click(ctx); });
  ctx.state.captureallOFF.on(Event::Click, [&ctx] { captureallOFF_Click(ctx); });
}

}  // namespace pinplot
