// The posting driver: one post at a time into the chosen map program, with serial intake held
// back while it runs. A post asked for while one is running (a timer tick or a click let in by
// the automation's event points) only says so: two key sequences would otherwise interleave in
// the map program's dialogs, and the inner post would release the intake early.
#include <string>

#include "common/procedure_markers.h"
#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/dialogs.h"
#include "posting/map_programs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

struct PostInProgress {
  bool running = false;
};

constexpr const char* kNoNewPositionsNotice =
    "Pinplot does not detect any new positions to post.  Click here to override and attempt posting anyway.";

const std::string kManualImportNotice =
    "                      A copy of the data has been prepared.\r"
    "Now-PERFORM THE MANUAL IMPORT of the data using your map program\r\r\r\r"
    "          Then press OK  *after* you complete the import.  (Cancel for Help) ";

const std::string kManualImportHelp =
    "The manual import process means you can import any of the following TEXT files in the pinplot directories.\r"
    "\r"
    "STREET ATLAS:     pinplotSA5now.txt , pinplotSA5.txt\r"
    "MAPTECH:            pinplot.TXF , pinplot.RXF , pinplot.MXF \r"
    "OZIEXPLORER:        pinplotID?.plt , pinplot.wpt\r"
    "\r"
    "Feel free to try importing these files with OTHER MAPPING PROGRAMS not listed.";

const std::string kTimedPostingNotice =
    "NOTICE: Using the timed auto-post option may interfere with other uses of the computer and/or mapping "
    "program.\r"
    "While it is OK to turn this option ON and OFF as needed during a session, for best results do not have this "
    "option ON when interacting with programs on the computer.\r"
    "It is recommended you use the manual POST TO MAP NOW button during those times.";

// Map programs without automation: the operator imports by hand, then the files are archived.
void manualImport(Context& ctx) {
  MessageBox notice{kManualImportNotice, MessageButtons::OkCancel, MessageIcon::Exclamation,
                    "Pinplot             MAP MANUAL IMPORT NOTICE"};
  if (ctx.platform.dialogs().message(notice) == MessageAnswer::Ok) return exportarchive_Click(ctx);
  ctx.platform.dialogs().message(MessageBox{kManualImportHelp, MessageButtons::Ok, MessageIcon::Information,
                                            "Pinplot INFO             MAP MANUAL IMPORT CANCELLED "});
}

void postByMapType(Context& ctx) {
  const MapProgram* program = mapProgramOf(ctx.state.maptype);
  if (program && program->automation) return program->automation(ctx);
  manualImport(ctx);
}

void showNoticeWhenNothingNew(MainWindowState& s) {
  if (s.exportarchive.visible()) return s.exportarchiveNotice.setVisible(false);
  s.exportarchiveNotice.setCaption(kNoNewPositionsNotice);
  s.exportarchiveNotice.setVisible(true);
  s.importtomapnow.setVisible(false);
}

void exportarchiveNotice_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.exportarchive.setVisible(true);
  s.exportarchiveNotice.setVisible(false);
  s.importtomapnow.setVisible(true);
  importtomapnow(ctx);
}

void Timer1_Timer(Context& ctx) {
  ctx.state.PGMmessage.setText("TimedImportingtoMapNOW");
  importtomapnow(ctx);
}

// Whether the timed posting notice was seen in this run.
struct TimedPostingNotice {
  bool seen = false;
};

void timedautoimport_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (s.timedautoimport.value() == 1) {
    if (bool& seen = ctx.memos.of<TimedPostingNotice>().seen; !seen) {
      ctx.platform.dialogs().message(MessageBox{kTimedPostingNotice, MessageButtons::Ok, MessageIcon::Information,
                                                "NOTICE: TIMED MAP POSTING"});
      seen = true;
    }
    s.Timer1.setEnabled(true);
  } else {
    s.Timer1.setEnabled(false);
  }
}

}  // namespace

void importtomapnow(Context& ctx) {
  PostInProgress& post = ctx.memos.of<PostInProgress>();
  MainWindowState& s = ctx.state;
  if (post.running) return s.PGMmessage.setText("Posting already in progress");
  post.running = true;
  ctx.errors.step(kImportToMapNowMarker, [&] { s.PGMmessage.setText("ImportingToMapNow"); });
  ctx.errors.step(kImportToMapNowMarker, [&] { s.pauseIntake(); });
  ctx.errors.step(kImportToMapNowMarker, [&] { showNoticeWhenNothingNew(s); });
  ctx.errors.step(kImportToMapNowMarker, [&] { postByMapType(ctx); });
  ctx.errors.step(kImportToMapNowMarker, [&] { s.resumeIntake(); });
  post.running = false;
}

// The four map automations (importSA, autoimport, ImportDelormeTopo, ImportNatGeoTOPO) bear the
// names of hidden buttons but are no click handlers: they run only from importtomapnow, which
// holds the intake back and turns away a second post while one runs.
void installPostingDriverHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.importtomapnow.on(Event::Click, [&ctx] { importtomapnow(ctx); });
  s.importmenu.on(Event::Click, [&ctx] { importtomapnow(ctx); });
  s.exportarchiveNotice.on(Event::Click, [&ctx] { exportarchiveNotice_Click(ctx); });
  s.Timer1.on(Event::Timer, [&ctx] { Timer1_Timer(ctx); });
  s.timedautoimport.on(Event::Click, [&ctx] { timedautoimport_Click(ctx); });
  s.findstaSA5.on(Event::Click, [&ctx] { findstaSA5(ctx); });
}

}  // namespace pinplot
