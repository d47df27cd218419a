// The seven map program options. Choosing one resets the choices that belong to it, as its row
// in map_programs.cpp says: the posting controls, the display format, the file-creation marks,
// and the notice shown again on every choice.
#include <string>

#include "platform/dialogs.h"
#include "posting/map_programs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kNoticeTitle = "Pinplot    MAP OPTION NOTICE";
constexpr FieldMember kAlternateFileButtons[] = {&MainWindowState::changeimport, &MainWindowState::changeimportSA,
                                                 &MainWindowState::changeimportNGTOPO};

// What choosing a map program does first to the posting controls: timed and immediate posting,
// the map program's alternate-import-file button and the tactical-names box.
void setPostingControls(Context& ctx, const PostingControls& c) {
  MainWindowState& s = ctx.state;
  if (c.clearTimed) s.timedautoimport.setValue(0);
  s.timedautoimport.setEnabled(c.timedEnabled);
  s.importtomapnow.setEnabled(c.postNowEnabled);
  for (FieldMember button : kAlternateFileButtons) (s.*button).setVisible(button == c.buttonShown);
  s.CheckMapTacticalNames.setEnabled(c.tacticalEnabled);
  if (c.clearTactical) s.CheckMapTacticalNames.setValue(0);
}

// The capture of all incoming stations writes no MapTech or TOPO! files, so choosing
// one of those map programs switches it off, even while settings load.
void endCaptureAll(Context& ctx, const char* mapProgram) {
  if (!ctx.state.CaptureAllLabel.visible()) return;
  ctx.state.captureallOFF.raise(Event::Click);
  ctx.platform.dialogs().message(
      {.prompt = std::string("Sorry... Pinplot does not yet write files for ") + mapProgram +
                 " while the (CAPTURE ALL) feature is turned on. CAPTURE ALL HAS BEEN TURNED OFF",
       .buttons = MessageButtons::Ok});
}

// The file-creation marks, set through the menu's own commands.
void setFileCreationMarks(Context& ctx, const MapProgram& p) {
  MainWindowState& s = ctx.state;
  switch (p.marksChoice) {
    case MarksChoice::Leave: return;
    case MarksChoice::All: return s.menumapsallON.raise(Event::Click);
    case MarksChoice::Only:
      s.menuspeedup.raise(Event::Click);
      for (FieldMember mark : p.marks) (s.*mark).setChecked(true);
      return;
  }
}

// A map program that leaves the display formats as they are (DeLorme) has no formats to enable
// and takes its maptype only after its notice and marks, so the previous map program stays the
// one posted to while the notice is open.
void chooseMapProgram(Context& ctx, const MapProgram& p) {
  MainWindowState& s = ctx.state;
  setPostingControls(ctx, p.controls);
  if (p.captureAllConflict) endCaptureAll(ctx, p.captureAllConflict);
  if (p.formats) s.maptype = p.maptype;
  if (p.importstyle) s.importstyle = p.importstyle;
  for (FieldMember format : p.chosenFormats) (s.*format).setValue(1);
  if (p.formats) selectmapdatadisplaytype(ctx);
  if (p.notice) showNotice(ctx, {.prompt = p.notice(ctx), .buttons = MessageButtons::Ok, .title = kNoticeTitle});
  setFileCreationMarks(ctx, p);
  s.maptype = p.maptype;
}

}  // namespace

void installMapProgramHandlers(Context& ctx) {
  for (const MapProgram& program : mapPrograms()) {
    (ctx.state.*program.option).on(Event::Click, [&ctx, &program] { chooseMapProgram(ctx, program); });
  }
}

}  // namespace pinplot
