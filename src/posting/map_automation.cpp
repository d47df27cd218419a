// The keystroke automation of Street Atlas, MapTech Terrain Navigator, DeLorme TopoUSA and
// TOPO!: find the map program's window by a part of its title, activate it, and type the
// program's own import commands. The keys are sent blind: nothing checks what the map program
// did with them. Each automation runs its steps under one rule: any error beeps and ends it; a
// window to activate that does not exist also puts the automation's warning in the status line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/comma_fields.h"
#include "common/directory_listing.h"
#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/sound.h"
#include "platform/window_automation.h"
#include "posting/keystrokes.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kNotFound = "Mapping Program cannot be found or has been minimized";
constexpr const char* kStreetAtlasWarning = "<< Warning >> STREET ATLAS NOT LOADED!! Can't Import";

// Runs the steps; an error ends them, and a window that is not there, or would not become
// active, says so in the status line. Returns whether the steps ran to their end.
template <class Steps>
bool ranToEnd(Context& ctx, const char* warning, Steps&& steps) {
  try {
    steps();
    return true;
  } catch (const NotActivated& e) {
    ctx.state.PGMmessage.setText(e.description());
  } catch (const NoSuchWindow&) {
    ctx.state.PGMmessage.setText(warning);
  } catch (const std::exception&) {
  }
  return false;
}

template <class Steps>
void underErrorRule(Context& ctx, const char* warning, Steps&& steps) {
  if (!ranToEnd(ctx, warning, std::forward<Steps>(steps))) ctx.platform.sound().beep();
}

// Keystrokes cannot reach another program in this session (no X11): say why, do nothing.
bool keystrokesUnavailable(Context& ctx) {
  const std::string why = ctx.platform.windows().unavailableReason();
  if (!why.empty()) ctx.state.PGMmessage.setText(why);
  return !why.empty();
}

void events(Context& ctx) { ctx.platform.pump().yield(); }

void send(Context& ctx, const std::vector<KeyEvent>& keys, bool wait = true) {
  ctx.platform.windows().sendKeys(keys, wait);
}

void sendText(Context& ctx, std::string_view text, bool wait = true) { send(ctx, literalKeys(text), wait); }

// Activates the window whose title is `title`, or else the first whose title begins with it.
void activateByTitle(Context& ctx, const std::string& title) {
  WindowAutomation& windows = ctx.platform.windows();
  const std::vector<TopLevelWindow> listed = windows.topLevelWindows();
  const TopLevelWindow* chosen = nullptr;
  for (const TopLevelWindow& w : listed)
    if (!chosen && iequals(w.title, title)) chosen = &w;
  for (const TopLevelWindow& w : listed)
    if (!chosen && istartsWith(w.title, title)) chosen = &w;
  if (!chosen) throw NoSuchWindow();
  std::string why;
  try {
    why = windows.activate(chosen->id);
  } catch (const PinplotError& e) {
    if (e.number() == kInvalidCall) throw NoSuchWindow();
    throw;
  }
  if (!why.empty()) throw NotActivated(why);
}

// Searches for `title`, as the search expects it: the text in the status line first.
bool mapProgramFound(Context& ctx, const char* title) {
  ctx.state.mapwindowtitle = title;
  ctx.state.PGMmessage.setText(title);
  importmapfindprogram(ctx);
  if (iequals(ctx.state.PGMmessage.text(), ctx.state.mapwindowtitle + " Found")) return true;
  ctx.state.PGMmessage.setText(kNotFound);
  return false;
}

// The post's start: its status, then whether there is anything to post.
bool newPositions(Context& ctx, const char* status, const char* nothingToPost) {
  ctx.state.PGMmessage.setText(status);
  if (ctx.state.exportarchive.visible()) return true;
  if (nothingToPost) ctx.state.PGMmessage.setText(nothingToPost);
  return false;
}

void showOwnWindow(Context& ctx) { ctx.state.pinplotMDIForm1.setVisible(true); }

// MapTech's own file dialog finds pinplot.rxf as PINPLOT.RXF, so the check does too: a name in
// the working directory, or a full path whose last part is matched without regard to case.
bool fileExists(const Context& ctx, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  if (path.empty()) return false;
  if (!file.is_absolute()) return ctx.dir.exists(path);
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) return true;
  const auto found = DirectoryListing::scanFor(file.parent_path().string(), file.filename().string());
  return found && fs::is_regular_file(file.parent_path() / *found, ec);
}

std::string timeOfDay(Context& ctx) {
  const LocalTime t = ctx.platform.clock().now().local;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

// About two seconds for the map program's import to finish, with no events handled. The clock
// is one that does not jump back at midnight.
void importPause(Context& ctx) {
  Clock& clock = ctx.platform.clock();
  const double start = clock.steadySeconds();
  while (clock.steadySeconds() - start < 2.0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void bringOwnWindowForward(Context& ctx) {
  Field& form = ctx.state.pinplotMDIForm1;
  if (form.windowState() == 1) form.setWindowState(2);
  showOwnWindow(ctx);
  activateByTitle(ctx, "PINPLOT");
  events(ctx);
}

void sendMapTechImport(Context& ctx) {
  MainWindowState& s = ctx.state;
  static const std::vector<KeyEvent> kEnter = parseKeystrokes("{ENTER}");
  static const std::vector<KeyEvent> kRight2 = parseKeystrokes("{RIGHT 2}");
  static const std::vector<KeyEvent> kSpace = parseKeystrokes(" ");
  events(ctx);
  send(ctx, parseKeystrokes(s.importcommand));
  sendText(ctx, s.importpathmaptech);
  send(ctx, kEnter);
  events(ctx);
  if (iequals(importFileExtension(s.importpathmaptech), ".rxf") && iequals(s.importstyle, "PROimport")) {
    send(ctx, kRight2);
    send(ctx, kEnter);
  }
  importPause(ctx);
  send(ctx, kSpace);
  events(ctx);
}

void restartTimedPosting(Field& timer) {
  if (!timer.enabled()) return;
  timer.setEnabled(false);
  timer.setEnabled(true);
}

void autoimportSteps(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.PGMmessage.setText("ImportingToMap");
  if (keystrokesUnavailable(ctx)) return;
  checkimportfilename(ctx);
  if (!fileExists(ctx, s.importpathmaptech)) {
    s.PGMmessage.setText("No update file found. SKIPPING IMPORT. " + timeOfDay(ctx));
    return s.exportarchive.setVisible(false);
  }
  bringOwnWindowForward(ctx);
  if (!mapProgramFound(ctx, "Terrain Navigator")) return;
  sendMapTechImport(ctx);
  exportarchive_Click(ctx);
  ctx.beepIfSoundOn();
  restartTimedPosting(s.Timer1);
  s.exportarchive.setVisible(false);
}

void importSASteps(Context& ctx) {
  if (!newPositions(ctx, "ImportingToStreetAtlas", "No StreetAtlas updates to post.")) return;
  if (keystrokesUnavailable(ctx)) return;
  showOwnWindow(ctx);
  if (!mapProgramFound(ctx, "Street Atlas")) return;
  static const std::vector<KeyEvent> kF3 = parseKeystrokes("{F3}");
  static const std::vector<KeyEvent> kSpace = parseKeystrokes(" ");
  static const std::vector<KeyEvent> kFileLoad = parseKeystrokes("%FL");
  static const std::vector<KeyEvent> kOpen = parseKeystrokes("%O");
  events(ctx);
  send(ctx, kF3);
  send(ctx, kSpace);
  send(ctx, kFileLoad);
  sendText(ctx, ctx.state.importpathstreetatlas);
  send(ctx, kOpen);
  events(ctx);
  ctx.state.exportarchive.setVisible(false);
}

void importDelormeSteps(Context& ctx) {
  if (!newPositions(ctx, "ImportDelormeTopo", "No DelormeTOPOusa updates to post.")) return;
  if (keystrokesUnavailable(ctx)) return;
  showOwnWindow(ctx);
  if (!mapProgramFound(ctx, "DeLorme Topo")) return;
  static const std::vector<std::vector<KeyEvent>> kToFileField = {
      parseKeystrokes("+%(T)"), parseKeystrokes("%(w)"), parseKeystrokes("^+({TAB 2})"),
      parseKeystrokes("+({TAB 4}) ")};
  static const std::vector<KeyEvent> kConfirm = parseKeystrokes("{TAB}aaa");
  static const std::vector<KeyEvent> kOpen = parseKeystrokes("%(O)");
  events(ctx);
  for (const std::vector<KeyEvent>& keys : kToFileField) send(ctx, keys);
  events(ctx);
  sendText(ctx, ctx.state.importpathmaptech, false);
  send(ctx, kConfirm);
  send(ctx, kOpen);
  events(ctx);
  ctx.state.exportarchive.setVisible(false);
}

void importNatGeoSteps(Context& ctx) {
  if (!newPositions(ctx, "ImportNatGeoTOPO", nullptr)) return;
  if (keystrokesUnavailable(ctx)) return;
  showOwnWindow(ctx);
  if (!mapProgramFound(ctx, "TOPO!")) return;
  static const std::vector<std::vector<KeyEvent>> kBeforePath = {
      parseKeystrokes("^n"), parseKeystrokes("n"), parseKeystrokes("^i"), parseKeystrokes("%(n)")};
  static const std::vector<std::vector<KeyEvent>> kAfterPath = {
      parseKeystrokes("%(ONN)"), parseKeystrokes("{ENTER}"), parseKeystrokes("{ENTER}")};
  events(ctx);
  for (const std::vector<KeyEvent>& keys : kBeforePath) {
    send(ctx, keys);
    events(ctx);
  }
  sendText(ctx, ctx.state.importpathnatgeotopo);
  events(ctx);
  for (std::size_t i = 0; i < kAfterPath.size(); ++i) {
    send(ctx, kAfterPath[i]);
    if (i + 1 < kAfterPath.size()) events(ctx);
  }
  ctx.state.exportarchive.setVisible(false);
}

// The record of pinplotSA5now.txt whose label (third item) is `callsign`: six items a record.
std::vector<std::string> stationRecord(Context& ctx, const std::string& callsign) {
  std::vector<std::string> items;
  try {
    items = readCommaFields(ctx.dir.readAll("pinplotSA5now.txt"));
  } catch (const std::exception&) {
    return {};
  }
  for (std::size_t first = 0; first + 6 <= items.size(); first += 6)
    if (iequals(items[first + 2], callsign)) return {items.begin() + first, items.begin() + first + 6};
  return {};
}

void moveStreetAtlasTo(Context& ctx, const std::vector<std::string>& record) {
  if (keystrokesUnavailable(ctx)) return;
  static const std::vector<KeyEvent> kLocation = parseKeystrokes("%SL");
  static const std::vector<KeyEvent> kTab = parseKeystrokes("{TAB}");
  static const std::vector<KeyEvent> kEnter = parseKeystrokes("{ENTER}");
  showOwnWindow(ctx);
  activateByTitle(ctx, "untitled");
  events(ctx);
  send(ctx, kLocation);
  events(ctx);
  sendText(ctx, record[0]);
  send(ctx, kTab);
  sendText(ctx, record[1]);
  send(ctx, kEnter);
}

}  // namespace

void importmapfindprogram(Context& ctx) {
  for (const TopLevelWindow& window : ctx.platform.windows().topLevelWindows()) {
    const std::string sought = ctx.state.PGMmessage.text();
    if (window.title.find(sought) == std::string::npos) continue;
    ctx.state.PGMmessage.setText(sought + " Found");
    activateByTitle(ctx, window.title);
  }
}

void autoimport(Context& ctx) {
  underErrorRule(ctx, "<< Warning >> MAP TECH NOT LOADED or BUSY!! Can't Import", [&] { autoimportSteps(ctx); });
}

void importSA(Context& ctx) { underErrorRule(ctx, kStreetAtlasWarning, [&] { importSASteps(ctx); }); }

void ImportDelormeTopo(Context& ctx) {
  underErrorRule(ctx, "<< Warning >> TOPO USA NOT LOADED!! or Can't Import", [&] { importDelormeSteps(ctx); });
}

void ImportNatGeoTOPO(Context& ctx) {
  underErrorRule(ctx, "<< Warning >> TOPO! NOT LOADED!! or Can't Import", [&] { importNatGeoSteps(ctx); });
}

void findstaSA5(Context& ctx) {
  Dialogs& dialogs = ctx.platform.dialogs();
  if (!iequals(right(ctx.state.importpathstreetatlas, 17), "pinplotSA5now.txt")) {
    dialogs.message(MessageBox{"The FIND option is only available if you are posting the Street Atlas  "
                               "pinplotSA5now.txt  data file to your map."});
    return;
  }
  const std::string callsign =
      dialogs.input("Enter the full Callsign of the station to locate", "Street Atlas FIND STATION", "");
  if (callsign.empty()) return;
  const std::vector<std::string> record = stationRecord(ctx, callsign);
  if (record.empty()) {
    dialogs.message(MessageBox{"Station Callsign NOT FOUND"});
    return;
  }
  // A failed move ends in the same closing beep as a successful one.
  ranToEnd(ctx, kStreetAtlasWarning, [&] { moveStreetAtlasTo(ctx, record); });
  ctx.platform.sound().beep();
}

}  // namespace pinplot
