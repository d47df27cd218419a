#include "update/update_check.h"

#include <cmath>
#include <optional>

#include "common/error.h"
#include "common/file_store.h"
#include "common/numbers.h"
#include "common/pins.h"
#include "common/posted_version.h"
#include "common/release_version.h"
#include "common/text.h"
#include "common/update_names.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/launcher.h"
#include "platform/signature_verifier.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr double kCountdownSeconds = 10;

enum class UpdaterMode { CheckOnly, Full };

// The status line's size while it counts down, and its size again afterwards (font size, height
// and width in twips).
void sizeStatusLine(Field& status, double fontSize, int height, int width) {
  status.setFontSize(fontSize);
  status.setHeight(height);
  status.setWidth(width);
}

// A number as the messages write it: one leading space, then the number.
std::string spacedNumber(double value) { return " " + numberText(value); }

// The new updater replaces pinfetch only when it matches the pin pinfetch kept for it from the
// publisher's signed instructions; it is removed whether or not it passed.
void putNewUpdaterInPlace(Context& ctx, const WorkDir& programs) {
  if (!programs.exists(kNewUpdaterProgram)) return;
  const std::string updater = programs.readAll(kNewUpdaterProgram);
  const std::optional<std::string> pinFile = programs.readIfExists(kNewUpdaterPinFile);
  const Pins pins(pinFile ? splitLines(*pinFile) : std::vector<std::string>{});
  const std::string digest = ctx.platform.signatures().sha256Hex(updater);
  if (pins.check(kNewUpdaterProgram, digest) == PinCheck::Matches) storeFile(programs, kUpdaterProgram, updater);
  programs.removeIfExists(kNewUpdaterProgram);
  programs.removeIfExists(kNewUpdaterPinFile);
}

void addOption(std::vector<std::string>& arguments, const char* option, const std::string& value) {
  // An empty setting leaves pinfetch its own default.
  if (!value.empty()) arguments.insert(arguments.end(), {option, value});
}

// Starts pinfetch from the program folder, never through a shell; returns its process id.
// Check-only mode stores the instructions file in the working directory within the countdown;
// full mode installs into the program folder, and only a version above the running one. The URL
// goes on standard input: a name and password in it must not show on a command line.
int startUpdater(Context& ctx, const WorkDir& programs, UpdaterMode mode) {
  if (!programs.exists(kUpdaterProgram)) throw PinplotError(kFileNotFound);
  const std::string folder = mode == UpdaterMode::CheckOnly ? ctx.dir.rootText() : programs.rootText();
  std::vector<std::string> arguments = ctx.memos.of<UpdateCheckSetup>().updaterOptions;
  addOption(arguments, "--workdir", folder);
  addOption(arguments, "--url", ctx.state.updateurl.empty() ? "" : kUrlOnStandardInput);
  const std::string input = ctx.state.updateurl.empty() ? "" : ctx.state.updateurl + "\n";
  if (mode == UpdaterMode::CheckOnly) {
    addOption(arguments, "--deadline", numberText(kCountdownSeconds));
    arguments.push_back(kCheckOnlyArgument);
  } else {
    addOption(arguments, "--running-version", std::to_string(versionNumber(PINPLOT_VERSION)));
  }
  const LaunchResult started =
      ctx.platform.launcher().startFed(programs.pathOf(kUpdaterProgram).string(), arguments, folder, input);
  if (!started.started) throw PinplotError(kPathFileAccessError, "pinfetch did not start: " + started.whyNot);
  return started.processId;
}

// Ten seconds for pinfetch to store the instructions file, counted down in the status line while
// the window's events go on. False when the program began to end meanwhile.
bool countDown(Context& ctx) {
  Field& status = ctx.state.PGMmessage;
  Clock& clock = ctx.platform.clock();
  sizeStatusLine(status, 18, 570, 9150);
  const double start = clock.steadySeconds();
  bool over = false;
  ctx.platform.pump().waitUntil([&] {
    const double remaining = kCountdownSeconds - (clock.steadySeconds() - start);
    over = remaining < 1;
    if (!over) status.setText(" " + std::to_string(std::lround(remaining)) + kCountdownText);
    return over;
  });
  sizeStatusLine(status, 8, 285, 4575);
  return over;
}

void tell(Context& ctx, const std::string& prompt, const std::string& title) {
  ctx.platform.dialogs().message({prompt, MessageButtons::Ok, MessageIcon::None, title});
}

std::string packagedUpdateText(double running, double posted) {
  return "A newer Pinplot is posted: RunningVer>" + spacedNumber(running) + " PostedVer>" + spacedNumber(posted) +
         ". This Pinplot was installed by the system's package manager, which also updates it: update the "
         "pinplot package with the package manager (for example: sudo apt update, then sudo apt upgrade).";
}

bool operatorWantsUpdate(Context& ctx) {
  const MessageBox question{kUpdateQuestion, MessageButtons::OkCancel, MessageIcon::None, kUpdateQuestionTitle};
  return ctx.platform.dialogs().message(question) == MessageAnswer::Ok;
}

void runUpdateCheck(Context& ctx) {
  const WorkDir programs(ctx.platform.launcher().programFolder());
  const bool packaged = installedByPackage(programs.rootText(), ctx.memos.of<UpdateCheckSetup>().packageRoot);
  ctx.dir.removeIfExists(kInstructionsFileName);
  if (!packaged) putNewUpdaterInPlace(ctx, programs);
  const int checker = startUpdater(ctx, programs, UpdaterMode::CheckOnly);
  const bool over = countDown(ctx);
  // pinplot waits no longer, so neither may pinfetch (a server that trickles would keep it).
  ctx.platform.launcher().end(checker);
  if (!over) return;
  const std::optional<double> posted = postedVersion(ctx.dir.readLines(kInstructionsFileName));
  if (!posted) {
    // Without a posted version there is nothing to compare, so the check ends here.
    tell(ctx, kUpdateNoVersionText, "");
    return;
  }
  const double running = static_cast<double>(versionNumber(PINPLOT_VERSION));
  if (*posted - running <= 0) {
    ctx.state.PGMmessage.setText("No Update needed.  RunningVer>" + spacedNumber(running) + " PostedVer>" +
                                 spacedNumber(*posted));
    return;
  }
  if (packaged) {
    tell(ctx, packagedUpdateText(running, *posted), kPackagedUpdateTitle);
    return;
  }
  if (!operatorWantsUpdate(ctx)) return;
  startUpdater(ctx, programs, UpdaterMode::Full);
  // pinplot ends at once, so that pinfetch can replace its files.
  ctx.platform.pump().quit();
}

std::string failureText(const PinplotError& error) {
  if (error.number() == kFileNotFound) return "ERR53" + std::string(kUpdateFailedText);
  return " " + std::to_string(error.number()) + kUpdateFailedText;
}

}  // namespace

bool installedByPackage(const std::string& programFolder, const std::string& packageRoot) {
  return programFolder == packageRoot || programFolder.starts_with(packageRoot + "/");
}

void checkforupdates_Click(Context& ctx) {
  try {
    runUpdateCheck(ctx);
  } catch (const std::exception& e) {
    tell(ctx, failureText(asPinplotError(e)), kUpdateFailedTitle);
  }
}

void installUpdateCheckHandlers(Context& ctx) {
  ctx.state.checkforupdates.on(Event::Click, [&ctx] { checkforupdates_Click(ctx); });
}

}  // namespace pinplot
