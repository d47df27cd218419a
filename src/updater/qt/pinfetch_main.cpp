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
#include "updater/command_line.h"
#include "updater/headless_screen.h"
#include "common/update_names.h"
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

pinfetch::UpdaterSettings settingsOf(const UpdaterCommandLine& line) {
  return {line.url, line.publicKey.empty() ? pinplot::kPublisherKey : line.publicKey, line.checkOnly()};
}

// The run starts once the event loop does, and ends the loop with its exit status.
int runOnce(QCoreApplication& app, const UpdaterCommandLine& line, const fs::path& workdir, pinfetch::Screen& screen) {
  const pinplot::WorkDir dir(workdir);
  pinfetch::QtFetcher fetcher(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(line.timeLimitSeconds)));
  if (!line.caFile.empty() && !fetcher.trustAuthorities(line.caFile)) {
    std::cerr << "pinfetch: " << line.caFile << " holds no certificate\n";
    return kCannotStart;
  }
  const pinfetch::DebugLog debug(line.debug ? &std::cerr : nullptr);
  pinfetch::Updater updater(settingsOf(line), dir, fetcher, screen, debug);
  QTimer::singleShot(0, &app, [&] { QCoreApplication::exit(updater.run()); });
  return app.exec();
}

int runHeadless(int argc, char** argv, const UpdaterCommandLine& line, const fs::path& workdir) {
  QCoreApplication app(argc, argv);
  pinfetch::HeadlessScreen screen(std::cerr, line.answers);
  return runOnce(app, line, workdir, screen);
}

int runWindowed(int argc, char** argv, const UpdaterCommandLine& line, const fs::path& workdir) {
  if (!displayAvailable()) {
    std::cerr << "pinfetch: no display to open the window on (DISPLAY is not set); "
                 "use --headless to run without a window\n";
    return kCannotStart;
  }
  QApplication app(argc, argv);
  pinfetch::UpdaterWindow window(line.checkOnly());
  return runOnce(app, line, workdir, window);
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
  // Qt reads its own options from the command line; ours are read already, so it gets only the
  // program's name.
  int qtArgc = 1;
  return line.headless ? runHeadless(qtArgc, argv, line, *workdir) : runWindowed(qtArgc, argv, line, *workdir);
}
