// The pinfetch program: reads its command line, checks its working directory, and makes one run
// of the updater, in its window or headless.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "platform/posix/process_privacy.h"
#include "common/release_version.h"
#include "updater/command_line.h"
#include "updater/headless_screen.h"
#include "updater/publish.h"
#include "updater/trusted_key.h"
#include "updater/qt/qt_fetcher.h"
#include "updater/qt/updater_window.h"
#include "updater/updater.h"

namespace {

namespace fs = std::filesystem;
using pinfetch::UpdaterCommandLine;

constexpr int kCannotStart = 1;
constexpr int kBadCommandLine = 2;

std::optional<fs::path> workingDirectory(const std::string& given) {
  std::error_code error;
  const fs::path dir = given.empty() ? fs::current_path(error) : fs::absolute(given, error);
  const std::string shown = given.empty() ? dir.string() : given;
  if (error || !fs::is_directory(dir, error)) {
    std::cerr << "pinfetch: the working directory " << shown << " does not exist or is not a directory\n";
    return std::nullopt;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    std::cerr << "pinfetch: cannot write in the working directory " << shown << '\n';
    return std::nullopt;
  }
  return dir;
}

bool displayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

fs::path programFolder() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// The URL's first line on standard input, for "--url -": at most a line's worth is read.
std::optional<std::string> urlFromStandardInput() {
  std::string url;
  char c = 0;
  while (url.size() < 65536 && ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') url += c;
  if (!url.empty() && url.back() == '\r') url.pop_back();
  if (url.empty()) return std::nullopt;
  return url;
}

double builtVersion() { return static_cast<double>(pinplot::versionNumber(PINPLOT_VERSION)); }

// The run's settings, or nothing after a message when the key or the URL cannot be had.
std::optional<pinfetch::UpdaterSettings> settingsOf(const UpdaterCommandLine& line) {
  const pinfetch::TrustedKey key = pinfetch::trustedKey(line.publicKey, programFolder());
  if (!key.problem.empty()) {
    std::cerr << "pinfetch: " << key.problem << '\n';
    return std::nullopt;
  }
  std::optional<std::string> url = line.url;
  if (line.url == pinfetch::kUrlOnStandardInput) url = urlFromStandardInput();
  if (!url) {
    std::cerr << "pinfetch: --url - found no URL on standard input\n";
    return std::nullopt;
  }
  return pinfetch::UpdaterSettings{*url, key.key, line.checkOnly(), line.runningVersion.value_or(builtVersion()),
                                   line.deadlineSeconds};
}

std::chrono::milliseconds millisecondsOf(double seconds) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

// The run starts once the event loop does, and ends the loop with its exit status.
int runOnce(QCoreApplication& app, const UpdaterCommandLine& line, const pinfetch::UpdaterSettings& settings,
            const fs::path& workdir, pinfetch::Screen& screen) {
  const pinplot::WorkDir dir(workdir);
  pinfetch::QtFetcher fetcher(millisecondsOf(line.timeLimitSeconds), millisecondsOf(line.deadlineSeconds));
  if (!line.caFile.empty() && !fetcher.trustAuthorities(line.caFile)) {
    std::cerr << "pinfetch: " << line.caFile << " holds no certificate\n";
    return kCannotStart;
  }
  const pinfetch::DebugLog debug(line.debug ? &std::cerr : nullptr);
  pinfetch::Updater updater(settings, dir, fetcher, screen, debug);
  QTimer::singleShot(0, &app, [&] { QCoreApplication::exit(updater.run()); });
  return app.exec();
}

int runHeadless(int argc, char** argv, const UpdaterCommandLine& line, const pinfetch::UpdaterSettings& settings,
                const fs::path& workdir) {
  QCoreApplication app(argc, argv);
  pinfetch::HeadlessScreen screen(std::cerr, line.answers);
  return runOnce(app, line, settings, workdir, screen);
}

int runWindowed(int argc, char** argv, const UpdaterCommandLine& line, const pinfetch::UpdaterSettings& settings,
                const fs::path& workdir) {
  if (!displayAvailable()) {
    std::cerr << "pinfetch: no display to open the window on (DISPLAY is not set); "
                 "use --headless to run without a window\n";
    return kCannotStart;
  }
  QApplication app(argc, argv);
  pinfetch::UpdaterWindow window(line.checkOnly(), settings.deadlineSeconds);
  return runOnce(app, line, settings, workdir, window);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is read: the update URL may carry credentials.
  if (!pinplot::keepProcessPrivate()) std::cerr << "pinfetch: cannot keep the process out of core dumps\n";
  const UpdaterCommandLine line = pinfetch::readUpdaterCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case UpdaterCommandLine::Action::Help: std::cout << pinfetch::updaterUsageText(); return 0;
    case UpdaterCommandLine::Action::Version: std::cout << pinfetch::kVersionText << '\n'; return 0;
    case UpdaterCommandLine::Action::Refuse:
      std::cerr << "pinfetch: " << line.problem << "\nTry 'pinfetch --help'.\n";
      return kBadCommandLine;
    case UpdaterCommandLine::Action::Run: break;
  }
  const std::optional<fs::path> workdir = workingDirectory(line.workdir);
  if (!workdir) return kCannotStart;
  const std::optional<pinfetch::UpdaterSettings> settings = settingsOf(line);
  if (!settings) return kCannotStart;
  // Qt reads its own options from the command line; ours are read already, so it gets only the
  // program's name.
  int qtArgc = 1;
  return line.headless ? runHeadless(qtArgc, argv, line, *settings, *workdir)
                       : runWindowed(qtArgc, argv, line, *settings, *workdir);
}
