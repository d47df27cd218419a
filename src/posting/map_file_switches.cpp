// The switches that shape what the file writer creates and posts: the file-creation marks
// of the File menu, the duplicate guard of the Stations menu, and the check boxes "Track Only
// MOVING or NEW stations", "Map with Tactical Names" and "ODF SPOTFIRES file".
#include "platform/dialogs.h"
#include "posting/map_programs.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

// Whether the tactical name notice was given in this run.
struct TacticalNameNotice {
  bool given = false;
};

void setAllFileCreationMarks(Context& ctx, bool on) {
  for (FieldMember mark : fileCreationMarks()) (ctx.state.*mark).setChecked(on);
}

void toggleMark(Field& mark) { mark.setChecked(!mark.checked()); }

void CheckTrackOnlyMoving_Click(Context& ctx) {
  ctx.state.LabelTrackMovingON.setVisible(ctx.state.CheckTrackOnlyMoving.value() != 0);
}

// The tactical name notice is given once a run, when the operator ticks the box.
void CheckMapTacticalNames_Click(Context& ctx) {
  Field& box = ctx.state.CheckMapTacticalNames;
  bool& given = ctx.memos.of<TacticalNameNotice>().given;
  if (!ctx.state.settingsLoading() && !given && box.value() != 0 && box.enabled()) {
    showNotice(ctx, {.prompt = messageLines(
                         {"You have chosen to use TACTICAL NAMES for your maps.",
                          " It is important that you know the naming limitations of your map programs when using "
                          "this option.",
                          "Some mapping programs may have limits on name length, Charactures used, or other "
                          "limitations.",
                          "Your tactical names must fit within those limits, as Pinplot does not check for valid "
                          "naming."}),
                     .buttons = MessageButtons::Ok,
                     .title = "TACTICAL NAME NOTICE"});
    given = true;
  }
}

}  // namespace

void installMapFileSwitchHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.menumapsallON.on(Event::Click, [&ctx] { setAllFileCreationMarks(ctx, true); });
  s.menuspeedup.on(Event::Click, [&ctx] { setAllFileCreationMarks(ctx, false); });
  for (FieldMember member : fileCreationMarks()) {
    Field& mark = s.*member;
    mark.on(Event::Click, [&mark] { toggleMark(mark); });
  }
  s.menucreatemapfilegpxkml.on(Event::Click, [&s] { toggleMark(s.menucreatemapfilegpxkml); });
  // Not a saved setting: every run starts with the guard on.
  s.preventdupes.on(Event::Click, [&s] { s.preventdupes.setChecked(!s.preventdupes.checked()); });
  s.CheckTrackOnlyMoving.on(Event::Click, [&ctx] { CheckTrackOnlyMoving_Click(ctx); });
  s.CheckMapTacticalNames.on(Event::Click, [&ctx] { CheckMapTacticalNames_Click(ctx); });
}

}  // namespace pinplot
