// The view and delete actions over the data files, and the Fresh Start. Names with "*" are
// patterns matched without regard to letter case in the working directory or in ./data; a
// deletion that fails is passed over and the next one tried.
#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "window/context.h"

namespace pinplot {

namespace fs = std::filesystem;

namespace {

// Tried from first to last, so the order is the preference when several are installed.
constexpr const char* kDesktopEditors[] = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
                                           "pluma", "xed", "featherpad", "leafpad", "geany"};

// Ties a button to the file it shows and to the message for when that file is absent. The button
// is a pointer to member, so the table needs no MainWindowState until the handlers are installed.
struct ViewAction {
  Field MainWindowState::*control;
  const char* file;
  const char* missing;
};

// The click handlers keep references to these entries, so the table must live as long as they do.
const ViewAction kViewActions[] = {
    {&MainWindowState::viewmxf, "pinplot.mxf", "PINPLOT.MXF file does not exist."},
    {&MainWindowState::viewmxfhistory, "pinplothistory.mxf", "PINPLOThistory.MXF file does not exist."},
    {&MainWindowState::viewrxf, "pinplot.rxf", "PINPLOT.RXF file does not exist."},
    {&MainWindowState::viewrxfhistory, "pinplothistory.rxf", "PINPLOThistory.RXF file does not exist."},
    {&MainWindowState::viewtxf, "pinplot.txf", "PINPLOT.TXF file does not exist."},
    {&MainWindowState::viewwpt, "pinplot.wpt", "PINPLOT.WPT file does not exist."},
    {&MainWindowState::viewplt1, "pinplotID1.plt", "PINPLOTID1.PLT file does not exist."},
    {&MainWindowState::viewplt2, "pinplotID2.plt", "PINPLOTID2.PLT file does not exist."},
    {&MainWindowState::viewplt3, "pinplotID3.plt", "PINPLOTID3.PLT file does not exist."},
    {&MainWindowState::viewplt4, "pinplotID4.plt", "PINPLOTID4.PLT file does not exist."},
    {&MainWindowState::viewplt5, "pinplotID5.plt", "PINPLOTID5.PLT file does not exist."},
    {&MainWindowState::viewplt6, "pinplotID6.plt", "PINPLOTID6.PLT file does not exist."},
    {&MainWindowState::viewplt7, "pinplotID7.plt", "PINPLOTID7.PLT file does not exist."},
    {&MainWindowState::viewplt8, "pinplotID8.plt", "PINPLOTID8.PLT file does not exist."},
    {&MainWindowState::Command1, "pinplotSA5.txt", "PINPLOTSA5.TXT file does not exist."},
    {&MainWindowState::viewgpx, "pinplot.gpx", "PINPLOT.GPX file does not exist."},
    {&MainWindowState::viewkml, "pinplot.kml", "PINPLOT.KML file does not exist."},
};

// A file named by a setting: relative names are in the working directory.
fs::path locate(const Context& ctx, const std::string& name) {
  const fs::path path(name);
  return path.is_absolute() ? path : ctx.dir.pathOf(name);
}

// The plain look at the path comes first, then the working directory's own search by name. With
// the error code, a path that cannot be examined counts as not found instead of throwing.
bool fileAt(const Context& ctx, const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(locate(ctx, name), ec) || ctx.dir.exists(name);
}

void showOk(Context& ctx, const std::string& text) {
  ctx.platform.dialogs().message(MessageBox{text, MessageButtons::Ok});
}

// Opens `file` in the operator's text editor; an editor that cannot start says why.
void openInEditor(Context& ctx, const std::string& file) {
  const std::string editor = textEditor(ctx);
  // The file name may be relative, so the working directory's root goes along with it.
  const LaunchResult result = ctx.platform.launcher().start(editor, {file}, ctx.dir.rootText());
  if (!result.started)
    showOk(ctx, "The text editor " + editor + " could not be started: " + result.whyNot);
}

void viewFixedFile(Context& ctx, const ViewAction& action) {
  if (ctx.dir.exists(action.file)) openInEditor(ctx, action.file);
  else showOk(ctx, action.missing);
}

// The view of an import file: none chosen yet leads to the file selection.
void viewImportFile(Context& ctx, const std::string& path, const char* notSelected, Field& selection) {
  if (path.empty()) {
    showOk(ctx, notSelected);
    // Raises the selection button's own click, so the choice runs through that button's handler.
    // The view itself ends here: nothing is opened after the selection.
    selection.raise(Event::Click);
  } else if (fileAt(ctx, path)) {
    openInEditor(ctx, path);
  } else {
    showOk(ctx, path + " file does not exist.");
  }
}

// Removes a regular file and leaves folders and missing names alone; the error codes keep a
// failure from throwing, so a caller's loop goes on to its next name. The test follows a symbolic
// link, but the removal takes the link and not its target.
void removeQuietly(const fs::path& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

// Removes one file, or every file matching a pattern; relative to the working directory.
void removeNamed(Context& ctx, const std::string& name) {
  // An import path that was never chosen is empty, and there is nothing to delete for it.
  if (name.empty()) return;
  const fs::path given(name);
  const std::string leaf = given.filename().string();
  // Wildcards count only in the last part of the name. For "./data/pinplot*.rxf" the leaf is
  // "pinplot*.rxf" and the folder searched is data under the root; a name without wildcards goes
  // straight to removal.
  if (leaf.find_first_of("*?") == std::string::npos) return removeQuietly(locate(ctx, name));
  const fs::path folder = given.is_absolute() ? given.parent_path() : ctx.dir.root() / given.parent_path();
  std::error_code ec;
  // Matches are gathered before the first removal, so the folder does not change while it is being
  // walked. A folder that is missing or cannot be read sets ec, and nothing is removed.
  std::vector<fs::path> matching;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (matchesPattern(it->path().filename().string(), leaf)) matching.push_back(it->path());
  for (const fs::path& path : matching) removeQuietly(path);
}

bool confirmed(Context& ctx, const std::string& question) {
  MessageBox box{question, MessageButtons::YesNoCancel, MessageIcon::Exclamation};
  // The third of Yes, No and Cancel is the default, so a hasty Enter deletes nothing. Every answer
  // but Yes counts as a refusal.
  box.defaultButton = 3;
  return ctx.platform.dialogs().message(box) == MessageAnswer::Yes;
}

// One question covers the whole list: after a Yes each name is removed without asking again, and
// any other answer leaves all of them.
void deleteAfterYes(Context& ctx, const std::string& question, const std::vector<std::string>& names) {
  if (!confirmed(ctx, question)) return;
  for (const std::string& name : names) removeNamed(ctx, name);
}

// The delete counterpart of ViewAction. One button may stand for several names, and each may be a
// pattern.
struct DeleteAction {
  Field MainWindowState::*control;
  const char* question;
  std::vector<std::string> names;
};

// Built at the first call and kept until the program ends, so the click handlers can hold
// references to its entries. Its names go through removeNamed, so "pinplot*.plt" takes
// pinplotID1.plt and pinplotID8.plt alike.
const std::vector<DeleteAction>& fixedDeleteActions() {
  static const std::vector<DeleteAction> actions = {
      {&MainWindowState::deleteRXF, "Are you sure you want to DELETE the ROUTE data file?", {"pinplot.rxf"}},
      {&MainWindowState::deleteTXF, "Are you sure you want to DELETE the TRACKS data file?", {"pinplot.txf"}},
      {&MainWindowState::deleteMXF, "Are you sure you want to DELETE the MARKER data file?", {"pinplot.mxf"}},
      {&MainWindowState::deleteMXFHISTORY, "Are you sure you want to DELETE the HISTORICAL MARKER data file?",
       {"pinplothistory.mxf"}},
      {&MainWindowState::deleteRXFHISTORY, "Are you sure you want to DELETE the HISTORICAL ROUTE data file?",
       {"pinplothistory.rxf"}},
      {&MainWindowState::deleteWPT, "Are you sure you want to DELETE the OZI WAYPOINT data file?", {"pinplot.wpt"}},
      {&MainWindowState::deletePLTs, "Are you sure you want to DELETE *all* the OZI Track data files?",
       {"pinplot*.plt"}},
      {&MainWindowState::deleteAllNGTOPO, "Are you sure you want to DELETE *ALL* the TOPO! data files?",
       {"pinplotNGTOPO.txt", "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt", "pinplotNGTOPOnowCall.tmp"}},
      {&MainWindowState::deleteGPXKML, "Are you sure you want to DELETE the GPX and KML data files?",
       {"pinplot.gpx", "pinplotGPX.tmp", "pinplot.kml", "pinplotKML.tmp", "pinplot-live.kml"}},
  };
  return actions;
}

// pinplot.imp is not among them: it is the operator's own recorded capture, which the program
// only reads.
const std::vector<std::string> kFreshStartNames = {
    "./data/pinplot*.rxf", "pinplot*.rxf",        "./data/pinplot*.txf",      "pinplot*.txf",
    "./data/pinplot*.mxf", "pinplot*.mxf",        "./data/pinplot*.wpt",      "pinplot*.wpt",
    "pinplot*.plt",        "pinplotSA5.txt",      "pinplotSA5now.txt",        "pinplotSA5now.tmp",
    "pinplotNGTOPO.txt",   "pinplotNGTOPOnow.txt", "pinplotNGTOPOnow.tmp",    "pinplotNGTOPOnowCall.txt",
    "pinplotNGTOPOnowCall.tmp", "pinplot.olt",    "pinplot.log",              "pinplot.mic",
    "pinplot.rrr",         "pinplot.gpx",         "pinplotGPX.tmp",           "pinplot.kml",
    "pinplotKML.tmp",      "pinplot-live.kml"};

// Kept among the context's memos, so registration and Fresh Start reach the same list through ctx
// alone.
struct FreshStartListeners {
  std::vector<std::function<void()>> listeners;
};

// Deletes after a single question. The patterns reach further than the single delete buttons:
// "pinplot*.mxf" also takes pinplothistory.mxf. Listeners run once the removals have been tried,
// in the order they registered, and before the closing message. A listener must not register
// another while it runs, because growing the vector would upset this loop.
void killeverything(Context& ctx) {
  if (!confirmed(ctx, "WARNING! Are you sure you want to DELETE *ALL* the data and archived files?")) return;
  for (const std::string& name : kFreshStartNames) removeNamed(ctx, name);
  for (const std::function<void()>& listener : ctx.memos.of<FreshStartListeners>().listeners) listener();
  showOk(ctx, "You now have a FRESH START. ALL data and archive files are deleted");
}

// deleteRXF, deleteTXF, deleteMXF, deleteWPT, deletePLTs, deleteAllNGTOPO, deleteGPXKML, each asked
// apart.
void deletealldatafiles(Context& ctx) {
  MainWindowState& s = ctx.state;
  // Each click goes through the button's installed handler and asks its own question, so a No to
  // one still leads to the next. The two history buttons are not in the list, so
  // pinplothistory.mxf and pinplothistory.rxf stay.
  for (Field* action : {&s.deleteRXF, &s.deleteTXF, &s.deleteMXF, &s.deleteWPT, &s.deletePLTs, &s.deleteAllNGTOPO,
                        &s.deleteGPXKML})
    action->raise(Event::Click);
}

}  // namespace

// Listeners are added and never taken out, so whatever one captures must stay valid as long as a
// Fresh Start can happen. Registering the same listener twice makes it run twice.
void onFreshStart(Context& ctx, std::function<void()> listener) {
  ctx.memos.of<FreshStartListeners>().listeners.push_back(std::move(listener));
}

namespace {

// The handlers hold ctx by reference, so it must outlive the buttons' use. Capturing action by
// reference is sound because the loop variable refers to an entry of the static table, not to a
// copy.
void installViewActions(Context& ctx) {
  MainWindowState& s = ctx.state;
  for (const ViewAction& action : kViewActions)
    (s.*action.control).on(Event::Click, [&ctx, &action] { viewFixedFile(ctx, action); });
  // The import path is read at the click and not at installation, so a file chosen later is the
  // one shown.
  s.ViewSA.on(Event::Click, [&ctx] {
    viewImportFile(ctx, ctx.state.importpathstreetatlas, "A Street Atlas file has not been selected for import",
                   ctx.state.changeimportSA);
  });
  s.ViewNGTOPO.on(Event::Click, [&ctx] {
    viewImportFile(ctx, ctx.state.importpathnatgeotopo, "A Nat.Geo.TOPO! file has not been selected for import",
                   ctx.state.changeimportNGTOPO);
  });
}

// As with the views, the handlers refer to entries of a static list, and ctx must outlive them.
void installDeleteActions(Context& ctx) {
  MainWindowState& s = ctx.state;
  for (const DeleteAction& action : fixedDeleteActions())
    (s.*action.control).on(Event::Click, [&ctx, &action] { deleteAfterYes(ctx, action.question, action.names); });
  // The list is built from the path set at the time of the click. It goes through removeNamed, so
  // a relative path is taken from the working directory, and "*" or "?" in its last part would act
  // as a wildcard.
  s.deletefileSA5button.on(Event::Click, [&ctx] {
    deleteAfterYes(ctx, "Are you sure you want to DELETE the data file?", {ctx.state.importpathstreetatlas});
  });
  s.deletefileNGTOPObutton.on(Event::Click, [&ctx] {
    deleteAfterYes(ctx, "Are you sure you want to DELETE the current data file?", {ctx.state.importpathnatgeotopo});
  });
  s.deletealldatafiles.on(Event::Click, [&ctx] { deletealldatafiles(ctx); });
  s.killeverything.on(Event::Click, [&ctx] { killeverything(ctx); });
}

}  // namespace

std::string defaultTextEditor(Launcher& launcher) {
  for (const char* editor : kDesktopEditors)
    if (launcher.onPath(editor)) return editor;
  // Reached when none of the listed editors is on the PATH; xdg-open leaves the choice of program
  // to the desktop.
  return "xdg-open";
}

// Looked up anew for each view, so a changed setting, or an editor installed meanwhile, counts at
// once.
std::string textEditor(Context& ctx) {
  return ctx.state.texteditor.empty() ? defaultTextEditor(ctx.platform.launcher()) : ctx.state.texteditor;
}

// Works by recursion, one character at a time. A "*" either stands for nothing or swallows one
// character and is tried again: for "pinplotID1.plt" against "pinplot*.plt" it swallows "ID1",
// after which ".plt" meets ".plt". As it may stand for nothing, "pinplot.plt" matches too.
bool matchesPattern(std::string_view name, std::string_view pattern) {
  // The whole name must be used up: "pinplot.mxf.bak" does not match "pinplot.mxf".
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*')
    return matchesPattern(name, pattern.substr(1)) || (!name.empty() && matchesPattern(name.substr(1), pattern));
  // Must follow the "*" case, since a trailing "*" still matches an empty rest. Any other pattern
  // character, "?" included, needs a character to stand for.
  if (name.empty()) return false;
  const bool same = pattern[0] == '?' || upperAscii(pattern[0]) == upperAscii(name[0]);
  return same && matchesPattern(name.substr(1), pattern.substr(1));
}

// Must run before any of these buttons is clicked or raised, as the joint delete works only by
// raising the clicks of the single ones.
void installDataFileManagementHandlers(Context& ctx) {
  installViewActions(ctx);
  installDeleteActions(ctx);
  ctx.state.exportarchive.on(Event::Click, [&ctx] { exportarchive_Click(ctx); });
}

}  // namespace pinplot
