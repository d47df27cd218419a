// The pinplot program: reads its command line, chooses its working directory, and runs the
// core either in its window or headless (no window, no display; message boxes are printed on
// standard error and answered with their default button).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/environment.h"
#include "app/headless_log.h"
#include "app/program.h"
#include "app/qt_platform.h"
#include "app/startup.h"
#include "app/widget_places.h"
#include "common/text.h"
#include "config/command_line.h"
#include "config/settings.h"
#include "common/error.h"
#include "mapfiles/unit_map_files.h"
#include "operation/operation.h"
#include "statusboard/board_address.h"
#include "statusboard/status_board.h"
#include "platform/headless_dialogs.h"
#include "platform/posix/folder_lock.h"
#include "platform/posix/process_privacy.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_sound.h"
#include "platform/qt/qt_timers.h"
#include "platform/silent_sound.h"
#include "unitplot/base_map.h"
#include "update/update_check.h"
#include "messaging/messaging.h"
#include "messaging/qt/messages_window.h"
#include "unitplot/qt/unit_plot_window.h"
#include "window/timer_fields.h"
#include "window/view/field_style.h"
#include "window/view/main_window_view.h"

namespace {

using pinplot::CommandLine;
namespace fs = std::filesystem;

constexpr int kBadCommandLine = 2;
constexpr int kCannotStart = 1;
constexpr int kImportFailed = 3;
constexpr int kExportFailed = 4;

// The working directory, made current; nothing when it cannot be used.
std::optional<fs::path> workingDirectory(const std::string& given) {
  std::error_code error;
  const fs::path dir = given.empty() ? fs::current_path(error) : fs::absolute(given, error);
  const std::string shown = given.empty() ? dir.string() : given;
  if (error || !fs::is_directory(dir, error)) {
    std::cerr << "pinplot: the working directory " << shown << " does not exist or is not a directory\n";
    return std::nullopt;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    std::cerr << "pinplot: cannot write in the working directory " << shown << '\n';
    return std::nullopt;
  }
  fs::current_path(dir, error);
  if (error) {
    std::cerr << "pinplot: cannot enter the working directory " << shown << ": " << error.message() << '\n';
    return std::nullopt;
  }
  return dir;
}

// SIGINT and SIGTERM end the event loop: the handler only writes a byte to a pipe, which the
// event loop watches.
int signalPipe[2] = {-1, -1};

void onEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool quitOnEndSignals(QCoreApplication& app) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // Not quit(): that asks the windows to close first, and the main window asks the operator.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// The KML icons installed beside the program (share/pinplot/kml-icons next to bin/), in the build
// tree as where it is installed.
void findKmlIcons(pinplot::Context& ctx) {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pinplot/kml-icons"));
  pinplot::setKmlIconFolder(ctx, QDir::cleanPath(folder).toStdString());
}

// The sources the command line names, for the start-up to apply and save.
void chooseSources(pinplot::Context& ctx, const CommandLine& line, const std::optional<std::string>& password) {
  const bool any = !line.serialDevice.empty() || !line.kissTcp.empty() || !line.aprsIsHost.empty() ||
                   !line.aprsIsUser.empty() || password;
  if (!any) return;
  pinplot::chooseSourcesAtStart(ctx, {.serialDevice = line.serialDevice,
                                      .serialSpeed = line.serialSpeed,
                                      .serialKiss = line.serialKiss,
                                      .kissTcp = line.kissTcp,
                                      .aprsIsHost = line.aprsIsHost,
                                      .aprsIsPort = line.aprsIsPort,
                                      .aprsIsUser = line.aprsIsUser,
                                      .aprsIsPassword = password});
}

// The first line of standard input, without its line end; nothing when there is none.
std::optional<std::string> passwordFromStandardInput() {
  std::string password;
  if (!std::getline(std::cin, password)) return std::nullopt;
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

int runHeadless(int argc, char** argv, const CommandLine& line, const fs::path& workdir,
                const std::optional<std::string>& password) {
  QCoreApplication app(argc, argv);
  if (!quitOnEndSignals(app)) std::cerr << "pinplot: cannot watch for end signals\n";
  // Standard error through a buffer, shared so that its lines keep their order: the log flushes
  // it from the event loop, a message box at once. Its own descriptor, closed with the buffer.
  __gnu_cxx::stdio_filebuf<char> journalBuffer(::dup(STDERR_FILENO), std::ios::out, 1 << 16);
  std::ostream journal(journalBuffer.is_open() ? &journalBuffer : std::cerr.rdbuf());
  pinplot::HeadlessDialogs dialogs(journal);
  pinplot::SilentSound sound;
  pinplot::QtPlatform devices(dialogs, sound);
  pinplot::Program program(devices.platform, workdir);
  pinplot::BaseMapTiles tiles(program.ctx);
  devices.serveTiles(&tiles);
  pinplot::applyEnvironment(program.ctx, [](const char* name) { return std::getenv(name); });
  findKmlIcons(program.ctx);
  pinplot::HeadlessLog log(program.ctx, journal, line.verbose);
  dialogs.journalTo([&log](std::string_view what, std::string_view text) { log.box(what, text); });
  pinplot::QtTimers timers;
  pinplot::TimerFields timerFields(program.state, timers);
  // The start-up runs inside the event loop, so an end asked for meanwhile is not lost.
  // pinfetch runs headless too.
  program.ctx.memos.of<pinplot::UpdateCheckSetup>().updaterOptions = {"--headless"};
  if (!line.statusBoard.empty()) pinplot::chooseStatusBoardAtStart(program.ctx, line.statusBoard);
  chooseSources(program.ctx, line, password);
  QTimer::singleShot(0, &app, [&] {
    log.started(pinplot::kVersionText, line.word);
    const bool started = program.start(line.word);
    pinplot::openBaseMapAtStart(program.ctx, line.baseMap);
    pinplot::sendMessagesOfCommandLine(program.ctx, line.messages);
    if (line.checkForUpdates) {
      program.state.checkforupdates.userClick();
      QCoreApplication::exit(0);
    }
    if (pinplot::iequals(line.word, "import")) QCoreApplication::exit(started ? 0 : kImportFailed);
  });
  const int status = app.exec();
  program.stop();
  log.ended(status);
  return status;
}

// "export ics309 FILE" and the like: the operation's logs or tracks written from its record and
// the saved settings, with nothing started. The PDF writer lays out text, which needs Qt's GUI
// side; without a display it draws off screen.
int runExport(int argc, char** argv, const CommandLine& line, const fs::path& workdir) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::ostringstream boxes;
  pinplot::HeadlessDialogs dialogs(boxes);
  pinplot::SilentSound sound;
  pinplot::QtPlatform devices(dialogs, sound);
  pinplot::Program program(devices.platform, workdir);
  pinplot::readSettingsOnly(program.ctx);
  const pinplot::OperationExport what = line.exportWhat == "ics309"   ? pinplot::OperationExport::Ics309
                                        : line.exportWhat == "ics214" ? pinplot::OperationExport::Ics214
                                                                      : pinplot::OperationExport::Tracks;
  try {
    for (const std::string& file : pinplot::exportOperation(program.ctx, what, line.exportPath,
                                                            pinplot::TrackScope::WholeOperation)) {
      std::cout << file << '\n';
    }
  } catch (const std::exception& e) {
    const pinplot::PinplotError error = pinplot::asPinplotError(e);
    std::cerr << "pinplot: cannot write " << line.exportPath << ": " << error.description() << '\n';
    return kExportFailed;
  }
  return 0;
}

bool displayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

int runWindowed(int argc, char** argv, const CommandLine& line, const fs::path& workdir,
                const std::optional<std::string>& password) {
  if (!displayAvailable()) {
    std::cerr << "pinplot: no display to open the window on (DISPLAY is not set); "
                 "use --headless to run without a window\n";
    return kCannotStart;
  }
  QApplication app(argc, argv);
  // Window managers and task bars name the window by these (the class of WM_CLASS is the
  // application's name), and find the desktop entry and icon.
  QApplication::setApplicationName(QString::fromLatin1(pinplot::kProgramTitle));
  QApplication::setDesktopFileName(QStringLiteral("pinplot"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pinplot")));
  // A style that draws the colours the window state gives its fields.
  QApplication::setStyle(pinplot::createWindowStyle());
  quitOnEndSignals(app);
  pinplot::QtDialogs dialogs;
  pinplot::QtSound sound;
  pinplot::QtPlatform devices(dialogs, sound);
  pinplot::Program program(devices.platform, workdir);
  pinplot::BaseMapTiles tiles(program.ctx);
  devices.serveTiles(&tiles);
  pinplot::applyEnvironment(program.ctx, [](const char* name) { return std::getenv(name); });
  findKmlIcons(program.ctx);
  pinplot::QtTimers timers;
  pinplot::TimerFields timerFields(program.state, timers);
  pinplot::MainWindowView view(program.state);
  // The short name task bars and minimised windows show; the title is the window's long caption.
  view.setWindowIconText(QApplication::applicationName());
  dialogs.setParent(&view, [&view](QSize box) { return pinplot::boxPlace(view.boxRoom(), box); });
  pinplot::installUnitPlotWindow(program.ctx, &view)->setOpeningPlace(
      [&view](QSize wanted) { return view.besideSlotTable(wanted); });
  pinplot::installMessagesWindow(program.ctx, &view);
  // The window opens maximised; the screen's size is given too for a desktop with no window
  // manager to do it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) view.setGeometry(screen->availableGeometry());
  view.showMaximized();
  std::unique_ptr<pinplot::WidgetPlaces> places;
  if (!line.statusBoard.empty()) pinplot::chooseStatusBoardAtStart(program.ctx, line.statusBoard);
  chooseSources(program.ctx, line, password);
  QTimer::singleShot(0, &app, [&] {
    dialogs.holdNotices();
    program.start(line.word);
    pinplot::openBaseMapAtStart(program.ctx, line.baseMap);
    pinplot::sendMessagesOfCommandLine(program.ctx, line.messages);
    if (const char* file = std::getenv("PINPLOT_WIDGET_PLACES"))
      places = std::make_unique<pinplot::WidgetPlaces>(view, program.state, file);
    dialogs.showHeldNotices();
    if (line.checkForUpdates) program.state.checkforupdates.userClick();
  });
  app.exec();
  program.stop();
  return 0;
}

// Another program holds the working folder: said on standard error, and in a message box when
// the start was to open the window.
int refuseSecondStart(int argc, char** argv, const CommandLine& line, const std::string& refusal) {
  std::cerr << "pinplot: " << refusal << '\n';
  if (line.headless || !displayAvailable()) return kCannotStart;
  QApplication app(argc, argv);
  QMessageBox::critical(nullptr, QString::fromLatin1(pinplot::kProgramTitle),
                        QStringLiteral("Pinplot is ") + QString::fromStdString(refusal) +
                            QStringLiteral(".\nUse that window, or start this one with another --workdir."));
  return kCannotStart;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the settings are read: the password and its key never reach a core file.
  if (!pinplot::keepProcessPrivate()) std::cerr << "pinplot: cannot keep the process out of core dumps\n";
  const CommandLine line = pinplot::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help: std::cout << pinplot::usageText(); return 0;
    case CommandLine::Action::Version: std::cout << pinplot::kVersionText << '\n'; return 0;
    case CommandLine::Action::Refuse:
      std::cerr << "pinplot: " << line.problem << "\nTry 'pinplot --help'.\n";
      return kBadCommandLine;
    case CommandLine::Action::Run: break;
  }
  if (!line.statusBoard.empty() && !pinplot::parseBoardChoice(line.statusBoard)) {
    std::cerr << "pinplot: --status-board needs [ADDRESS:]PORT, not " << line.statusBoard << "\nTry 'pinplot --help'.\n";
    return kBadCommandLine;
  }
  const std::optional<fs::path> workdir = workingDirectory(line.workdir);
  if (!workdir) return kCannotStart;
  // Qt reads its own options from the command line; ours are read already, so it gets only
  // the program's name.
  int qtArgc = 1;
  // An export only reads the record and the settings, so it may run beside the program.
  if (!line.exportWhat.empty()) return runExport(qtArgc, argv, line, *workdir);
  const pinplot::FolderLock lock(*workdir);
  if (!lock.held()) return refuseSecondStart(qtArgc, argv, line, lock.refusal());
  std::optional<std::string> password;
  if (line.aprsIsPasswordStdin && !(password = passwordFromStandardInput())) {
    std::cerr << "pinplot: --aprs-is-password-stdin found no line on standard input\n";
    return kBadCommandLine;
  }
  return line.headless ? runHeadless(qtArgc, argv, line, *workdir, password)
                       : runWindowed(qtArgc, argv, line, *workdir, password);
}
