#include "app/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "config/settings.h"
#include "intake/kiss_tcp_client.h"
#include "tak/tak_links.h"
#include "intake/line_intake.h"
#include "intake/serial_port_control.h"
#include "intake/telnet_client.h"
#include "statusboard/status_board.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/telnet_socket.h"
#include "posting/posting.h"
#include "tracking/tracking.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

struct ChosenSources {
  std::optional<SourceChoices> choices;
};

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

// pinplot.imp read a piece at a time, so a long file costs no more memory than a short one.
// Lines end at CR LF, LF or a lone CR, as everywhere; a last line without a line end counts.
class ImportFileLines {
 public:
  explicit ImportFileLines(const WorkDir& dir) : fd_(dir.openExisting(kImportFileName, O_RDONLY)) {
    if (fd_ < 0) throwForErrno(errno);
  }
  ~ImportFileLines() { ::close(fd_); }
  ImportFileLines(const ImportFileLines&) = delete;
  ImportFileLines& operator=(const ImportFileLines&) = delete;

  // The next line, its line end made one LF as the intake takes it; false at the end of the file.
  bool next(std::string& line) {
    for (;;) {
      const std::size_t end = findLineEnd(buffer_, start_);
      // A CR at the end of what has been read may be the first half of a CR LF.
      if (end != std::string::npos && (end + 1 < buffer_.size() || buffer_[end] == '\n' || ended_)) {
        take(line, end - start_);
        start_ = end + 1 + (buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n');
        return true;
      }
      if (ended_) return lastLine(line);
      readMore();
    }
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;


  // The `length` characters at the start of the line, and the LF, in one allocation.
  void take(std::string& line, std::size_t length) {
    line.reserve(length + 1);
    line.assign(buffer_, start_, length);
    line += '\n';
  }

  void readMore() {
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kPiece);
    const ssize_t got = ::read(fd_, buffer_.data() + kept, kPiece);
    if (got < 0) throwForErrno(errno);
    buffer_.resize(kept + static_cast<std::size_t>(got));
    ended_ = got == 0;
  }
  bool lastLine(std::string& line) {
    if (start_ >= buffer_.size()) return false;
    take(line, buffer_.size() - start_);
    start_ = buffer_.size();
    return true;
  }

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
};

void tellImportOutcome(Context& ctx, const std::string& prompt) {
  ctx.platform.dialogs().message({.prompt = prompt, .buttons = MessageButtons::Ok, .title = "PINPLOT IMPORT NOTICE"});
}

// Each line of pinplot.imp, in order, reaches the intake as a line of its own source. A file that
// cannot be read is recorded and said so, never reported as imported.
bool replayImportFile(Context& ctx) {
  std::string failure;
  ctx.errors.step(kFormLoadMarker, [&] {
    try {
      ImportFileLines lines(ctx.dir);
      std::string line;
      while (lines.next(line)) {
        waitForIntake(ctx);
        handOverLine(ctx, std::move(line), LineSource::Import);
        ctx.platform.pump().yield();
      }
    } catch (const std::exception& e) {
      failure = asPinplotError(e).description();
      throw;
    }
  });
  if (!failure.empty()) {
    tellImportOutcome(ctx, "Pinplot could not read the PINPLOT.IMP file: " + failure + ".");
    return false;
  }
  tellImportOutcome(ctx, "Pinplot has completed the import of the PINPLOT.IMP file.");
  return true;
}

}  // namespace

void chooseSourcesAtStart(Context& ctx, SourceChoices choices) {
  ctx.memos.of<ChosenSources>().choices = std::move(choices);
}

SettingsLinks settingsLinks() {
  return {.checkimportfilename = checkimportfilename, .selectmapdatadisplaytype = selectmapdatadisplaytype};
}

namespace {

// The start-up's first steps, before the settings are read.
void prepareWindow(Context& ctx) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { ctx.errors.step(kFormLoadMarker, work); };
  step([&] { s.helpfile = "PINPLOT.HLP"; });
  step([&] { errorfileresize(ctx); });
  step([&] { s.Form1.setVisible(true); });
  step([&] {
    for (int n = 5; n <= kSlotCount; ++n) s.slots[n].callsigntrack.setEnabled(true);
  });
}

// The start-up up to and including the reading of pinplot.cfg.
SettingsOutcome startWithSettings(Context& ctx) {
  prepareWindow(ctx);
  SettingsOutcome settings = SettingsOutcome::Read;
  ctx.errors.step(kFormLoadMarker, [&] {
    if (!ctx.dir.exists(kConfigFileName)) {
      journalEvent(ctx, "settings", std::string("no ") + kConfigFileName + ": the defaults are used");
      return;
    }
    settings = getsettings(ctx, settingsLinks());
    journalEvent(ctx, "settings", std::string("read ") + kConfigFileName);
  });
  // The units as they stood, under the callsigns the settings gave the slots.
  if (settings == SettingsOutcome::Read) restoreUnits(ctx);
  return settings;
}

void applySerialChoice(MainWindowState& s, const SourceChoices& c) {
  if (c.serialDevice.empty()) return;
  s.comportdevice = c.serialDevice;
  if (s.comportnumber < 1) s.comportnumber = 1;
  s.commport = s.comportnumber;
  if (!c.serialSpeed.empty()) s.commsettings = c.serialSpeed + ",N,8,1";
  s.comportkiss.setChecked(c.serialKiss);
}

// The sources the command line chose, once, in place of the saved ones, and saved.
void applyChosenSources(Context& ctx) {
  std::optional<SourceChoices>& chosen = ctx.memos.of<ChosenSources>().choices;
  if (!chosen) return;
  const SourceChoices c = std::move(*chosen);
  chosen.reset();
  MainWindowState& s = ctx.state;
  applySerialChoice(s, c);
  if (!c.kissTcp.empty()) s.kisstcpaddress = c.kissTcp;
  if (!c.aprsIsHost.empty()) {
    s.telnetremotehost = c.aprsIsHost;
    s.telnetremoteport = c.aprsIsPort;
  }
  if (!c.aprsIsUser.empty()) s.telnetlogin = c.aprsIsUser;
  if (c.aprsIsPassword) s.telnetpassword = *c.aprsIsPassword;
  ctx.state.heldValueChanged();
  journalEvent(ctx, "settings", "the sources given on the command line are saved in " + std::string(kConfigFileName));
}

// The rest of the start-up, with the settings in place.
bool startWithPorts(Context& ctx, const std::string& commandLine) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { ctx.errors.step(kFormLoadMarker, work); };
  step([&] { applyChosenSources(ctx); });
  step([&] { nameDefaultImportFiles(ctx); });
  step([&] { openConfiguredPort(ctx); });
  step([&] { startKissTncAtLaunch(ctx); });
  step([&] { startStatusBoardAtLaunch(ctx); });
  step([&] { startTakAtLaunch(ctx); });
  // The default import files and the port opened are no change of the operator's.
  step([&] { takeSettingsAsSaved(ctx); });
  ctx.platform.pump().yield();
  step([&] { markTelnetStart(ctx, commandLine); });
  const bool imported = !iequals(commandLine, "import") || replayImportFile(ctx);
  step([&] {
    if (ctx.dir.exists("pinplot.mxf")) s.exportarchive.setVisible(true);
  });
  return imported;
}

}  // namespace

// After the format prompt's OK the whole start-up runs again, and finds no pinplot.cfg; its
// import is the one the start reports.
bool Form_Load(Context& ctx, const std::string& commandLine) {
  ctx.state.commandline = commandLine;
  for (;;) {
    const SettingsOutcome settings = startWithSettings(ctx);
    if (settings == SettingsOutcome::ProgramEnds) return true;
    if (settings == SettingsOutcome::Read) return startWithPorts(ctx, commandLine);
  }
}


void errorfileresize(Context& ctx) {
  ctx.errors.flush();
  ctx.errors.step(kErrorFileResizeMarker, [&] { cutErrorFile(ctx.dir); });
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

namespace {

// The connect command sets the telnet start mark and runs the start-up again, which shows the
// telnet status and reopens the port (its connection attempt is under way already, so the start
// makes no second one). The command word belongs to the program's start: an import is not replayed
// again. Nor is pinplot.cfg read again: the window holds every setting as it was saved, and a
// reading would put back the slots that the capture of all stations has moved on since.
void connectAndStartAgain(Context& ctx) {
  if (TelnetActivate_Click(ctx) != StartupRequest::StartAgain) return;
  prepareWindow(ctx);
  startWithPorts(ctx, "");
}

}  // namespace

void installStartupHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.exitbutton.on(Event::Click, [&ctx] { exitbutton_Click(ctx); });
  s.exit.on(Event::Click, [&ctx] { exit_Click(ctx); });
  s.toggledebuglog.on(Event::Click, [&ctx] { toggledebuglog_Click(ctx); });
  s.TelnetActivate.on(Event::Click, [&ctx] { connectAndStartAgain(ctx); });
}

}  // namespace pinplot
