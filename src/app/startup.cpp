#include "app/startup.h"

#include <string>
#include <vector>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "intake/line_intake.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/telnet_socket.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr std::size_t kErrorLinesKept = 1001;

// Default import files: the data files in the working directory.
void nameDefaultImportFiles(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string root = ctx.dir.rootText() + "/";
  if (s.importpathmaptech.empty()) s.importpathmaptech = root + "pinplot.mxf";
  if (s.importpathstreetatlas.empty()) s.importpathstreetatlas = root + "pinplotSA5now.txt";
  if (s.importpathnatgeotopo.empty()) s.importpathnatgeotopo = root + "pinplotNGTOPO.txt";
}

void markTelnetStart(Context& ctx, const std::string& commandLine) {
  MainWindowState& s = ctx.state;
  if (iequals(commandLine, "t")) s.startmode = "t";
  if (s.startmode != "t") return;
  s.PGMmessage.setText("TelnetConnecting");
  s.TelnetActiveLabel.setVisible(true);
  s.startmode = "NORELOAD";
  ctx.platform.pump().yield();
}

// Waits (serving events) while intake is paused, so a replayed line is never dropped.
void waitForIntake(Context& ctx) {
  while (intakeSuspended(ctx)) ctx.platform.pump().yield();
}

void tellImportOutcome(Context& ctx, const std::string& prompt) {
  ctx.platform.dialogs().message({.prompt = prompt, .buttons = MessageButtons::Ok, .title = "PINPLOT IMPORT NOTICE"});
}

// Each line of pinplot.imp, in order, reaches the intake as a telnet line does. A file that
// cannot be read is recorded and said so, never reported as imported.
bool replayImportFile(Context& ctx) {
  std::vector<std::string> lines;
  std::string failure;
  ctx.errors.step(kFormLoadMarker, [&] {
    try {
      lines = ctx.dir.readLines(kImportFileName);
    } catch (const std::exception& e) {
      failure = asPinplotError(e).description();
      throw;
    }
  });
  if (!failure.empty()) {
    tellImportOutcome(ctx, "Pinplot could not read the PINPLOT.IMP file: " + failure + ".");
    return false;
  }
  for (std::string& line : lines) {
    if (line.empty() || line.back() != '\n') line += '\n';
    waitForIntake(ctx);
    handOverTelnetLine(ctx, std::move(line));
    ctx.platform.pump().yield();
  }
  tellImportOutcome(ctx, "Pinplot has completed the import of the PINPLOT.IMP file.");
  return true;
}

}  // namespace

bool Form_Load(Context& ctx, const std::string& commandLine) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { ctx.errors.step(kFormLoadMarker, work); };
  s.commandline = commandLine;
  step([&] { s.helpfile = "PINPLOT.HLP"; });
  step([&] { errorfileresize(ctx); });
  step([&] { s.Form1.setVisible(true); });
  step([&] {
    for (int n = 5; n <= kSlotCount; ++n) s.slots[n].callsigntrack.setEnabled(true);
  });
  // Reading pinplot.cfg and opening the configured serial port belong to the configuration
  // reader and the serial port's own code; until they exist the window keeps its initial state.
  step([&] { nameDefaultImportFiles(ctx); });
  ctx.platform.pump().yield();
  step([&] { markTelnetStart(ctx, commandLine); });
  const bool imported = !iequals(commandLine, "import") || replayImportFile(ctx);
  step([&] {
    if (ctx.dir.exists("pinplot.mxf")) s.exportarchive.setVisible(true);
  });
  return imported;
}

void errorfileresize(Context& ctx) {
  ctx.errors.step(kErrorFileResizeMarker, [&] {
    if (!ctx.dir.exists(kErrorFileName)) return;  // a first start: nothing to cut
    const std::vector<std::string> lines = ctx.dir.readLines(kErrorFileName);
    const std::size_t first = lines.size() > kErrorLinesKept ? lines.size() - kErrorLinesKept : 0;
    const std::vector<std::string> kept(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    ctx.dir.writeLines("pinplot.rrr", kept);
    ctx.dir.writeLines(kErrorFileName, ctx.dir.readLines("pinplot.rrr"));
    ctx.dir.remove("pinplot.rrr");
  });
}

void toggledebuglog_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (s.debuglog.visible()) {
    s.debuglog.setVisible(false);
    s.toggledebuglog.setChecked(false);
    return;
  }
  s.debuglog.setVisible(true);
  ctx.platform.dialogs().message(
      {.prompt = "Turning on the DEBUG LOG will store info in the pinplot.log file for assistance to the "
                 "programmer when needed. ",
       .buttons = MessageButtons::Ok,
       .icon = MessageIcon::Information});
  s.toggledebuglog.setChecked(true);
}

void exitbutton_Click(Context& ctx) {
  const MessageAnswer answer = ctx.platform.dialogs().message(
      {.prompt = "Are you sure you want to EXIT THE PINPLOT PROGRAM?", .buttons = MessageButtons::OkCancel});
  if (answer != MessageAnswer::Ok) return;
  ctx.platform.telnet().close();
  ctx.platform.pump().quit();
}

void exit_Click(Context& ctx) { ctx.platform.pump().quit(); }

void installStartupHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.exitbutton.on(Event::Click, [&ctx] { exitbutton_Click(ctx); });
  s.exit.on(Event::Click, [&ctx] { exit_Click(ctx); });
  s.toggledebuglog.on(Event::Click, [&ctx] { toggledebuglog_Click(ctx); });
}

}  // namespace pinplot
