#include "app/startup.h"

#include <string>
#include <vector>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "config/settings.h"
#include "intake/line_intake.h"
#include "intake/serial_port_control.h"
#include "intake/telnet_client.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/telnet_socket.h"
#include "posting/posting.h"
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
  // A telnet start connects with the saved settings (the connect command has its attempt under
  // way already when it runs the start-up again).
  startTelnetAtLaunch(ctx);
}

void openConfiguredPort(Context& ctx) {
  if (ctx.state.comportnumber > 0) {
    openport(ctx);
  } else {
    closeportcmd_Click(ctx);
  }
}

// Waits (serving events) while intake is paused, so a replayed line is never dropped.
void waitForIntake(Context& ctx) {
  while (intakeSuspended(ctx)) ctx.platform.pump().yield();
}

// Each line of pinplot.imp, in order, reaches the intake as a telnet line does.
void replayImportFile(Context& ctx) {
  std::vector<std::string> lines;
  ctx.errors.step(kFormLoadMarker, [&] { lines = ctx.dir.readLines(kImportFileName); });
  for (std::string& line : lines) {
    if (line.empty() || line.back() != '\n') line += '\n';
    waitForIntake(ctx);
    handOverTelnetLine(ctx, std::move(line));
    ctx.platform.pump().yield();
  }
  ctx.platform.dialogs().message({.prompt = "Pinplot has completed the import of the PINPLOT.IMP file.",
                                .buttons = MessageButtons::Ok,
                                .title = "PINPLOT IMPORT NOTICE"});
}

}  // namespace

SettingsLinks settingsLinks() {
  return {.checkimportfilename = checkimportfilename,
          .selectmapdatadisplaytype = selectmapdatadisplaytype,
          .restartStartup = [](Context& ctx) { Form_Load(ctx, ctx.state.commandline); }};
}

void Form_Load(Context& ctx, const std::string& commandLine) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { ctx.errors.step(kFormLoadMarker, work); };
  s.commandline = commandLine;
  step([&] { s.helpfile = "PINPLOT.HLP"; });
  step([&] { errorfileresize(ctx); });
  step([&] { s.Form1.setVisible(true); });
  step([&] {
    for (int n = 5; n <= kSlotCount; ++n) s.slots[n].callsigntrack.setEnabled(true);
  });
  // After the format prompt the reading has either run the start-up again, which did all that
  // follows, or ended the program: either way this run stops here.
  SettingsOutcome settings = SettingsOutcome::Read;
  step([&] {
    if (ctx.dir.exists(kConfigFileName)) settings = getsettings(ctx, settingsLinks());
  });
  if (settings != SettingsOutcome::Read) return;
  step([&] { nameDefaultImportFiles(ctx); });
  step([&] { openConfiguredPort(ctx); });
  ctx.platform.pump().yield();
  step([&] { markTelnetStart(ctx, commandLine); });
  if (iequals(commandLine, "import")) replayImportFile(ctx);
  step([&] {
    if (ctx.dir.exists("pinplot.mxf")) s.exportarchive.setVisible(true);
  });
}

void errorfileresize(Context& ctx) {
  ctx.errors.step(kErrorFileResizeMarker, [&] {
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
