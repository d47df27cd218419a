// The file-selection frame: the operator picks the data file a map program imports, in a folder
// list (Dir1) and a file list (File1) of the real folders, instead of the file the display
// format names. The menu entry lists every file; each map program's alternate-file button
// lists only the files of its row's pattern (map_programs.h).
//
// While a button runs the browse command, the menu entry's tag carries the filter mark, which
// tells the command to keep the map program's pattern.
#include <algorithm>
#include <string>

#include "common/file_lists.h"
#include "platform/dialogs.h"
#include "posting/map_programs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kAllFiles = "*.*";

std::string listFolder(Context& ctx) {
  const std::string& folder = ctx.state.Dir1.path();
  return folder.empty() ? ctx.dir.rootText() : folder;
}

// The lists read their folders again; a selected file that is no longer listed is let go.
void refreshLists(Context& ctx) {
  MainWindowState& s = ctx.state;
  Field& files = s.File1;
  if (!files.fileName().empty()) {
    const auto listed = filesMatching(files.path(), files.pattern());
    if (std::find(listed.begin(), listed.end(), files.fileName()) == listed.end()) files.setFileName("");
  }
  s.notify(files, Attr::Path);
  s.notify(s.Dir1, Attr::Path);
}

// The lists open on the working directory the first time.
void startListsInWorkDir(Context& ctx) {
  if (ctx.state.Dir1.path().empty()) ctx.state.Dir1.setPath(ctx.dir.rootText());
}

// The file selection: every file, or (`filtered`, from a map program's own button) the files of
// the map program's pattern.
void autoimportbrowse_Click(Context& ctx, bool filtered) {
  MainWindowState& s = ctx.state;
  startListsInWorkDir(ctx);
  const MapProgram* program = mapProgramOf(s.maptype);
  if (program && program->filePattern) s.File1.setPattern(program->filePattern);
  if (!filtered) s.File1.setPattern(kAllFiles);
  refreshLists(ctx);
  s.FrameFileSelection.setVisible(true);
}

void alternateFileButton_Click(Context& ctx) { autoimportbrowse_Click(ctx, true); }

void Dir1_Change(Context& ctx) {
  refreshLists(ctx);
  ctx.state.File1.setPath(ctx.state.Dir1.path());
}

void warnNoFileSelected(Context& ctx) {
  ctx.platform.dialogs().message(
      {.prompt = messageLines({"NO VALID IMPORT FILE PATH SPECIFIED!", "Import may not function properly.",
                               "Make sure you highlight one of the (pinplotSA5*.txt) files before choosing SAVE."}),
       .buttons = MessageButtons::Ok,
       .icon = MessageIcon::Exclamation});
}

// The chosen file becomes the import file of the selected map program, under the display
// format "Specify Other data files.". Other map programs take no path.
void chooseImportFile(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string name = s.File1.fileName();
  if (name.empty()) {
    warnNoFileSelected(ctx);
    return;
  }
  s.OptionMapPostOTHER.setValue(1);
  refreshLists(ctx);
  if (const MapProgram* program = mapProgramOf(s.maptype); program && program->importPath) {
    const std::string folder = listFolder(ctx);
    s.*(program->importPath) = folder + (folder.ends_with('/') ? "" : "/") + name;
  }
  selectmapdatadisplaytype(ctx);
  s.FrameFileSelection.setVisible(false);
}

}  // namespace

void installFileSelectionHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.autoimportbrowse.on(Event::Click, [&ctx] { autoimportbrowse_Click(ctx, false); });
  for (Field* button : {&s.changeimport, &s.changeimportSA, &s.changeimportNGTOPO}) {
    button->on(Event::Click, [&ctx] { alternateFileButton_Click(ctx); });
  }
  s.Dir1.on(Event::Change, [&ctx] { Dir1_Change(ctx); });
  s.File1.on(Event::DblClick, [&ctx] { chooseImportFile(ctx); });
  s.Commandyesbrowseimportpath.on(Event::Click, [&ctx] { chooseImportFile(ctx); });
  s.Commandcancelbrowseimportpath.on(Event::Click, [&s] { s.FrameFileSelection.setVisible(false); });
}

}  // namespace pinplot
