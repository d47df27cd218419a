// The real program as an operator without a mouse, or with a screen reader, meets it. It runs on
// the tests' private desktop (Xvfb with openbox) and on a D-Bus session of its own with the
// accessibility bus of at-spi2-core; tests/program/atspi_walk.py reads the accessibility tree over
// AT-SPI (python3-pyatspi) as a screen reader does, and the keys are real X key presses (xdotool).
//   - every window the program shows (the main window, the message boxes and dialogs, the Unit
//     Plot, the Messages window, and any window added later: each top-level window is walked, not
//     a list of them) has
//     no control that takes the focus without a name, and message boxes carry their text;
//   - with keys only: open the serial port (a pseudo-terminal), start APRS-IS (a loopback server),
//     assign a unit, post to the map program (a recording window), clear an emergency.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/aprs_is_server.h"
#include "support/notification_daemon.h"
#include "support/private_desktop.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::linesOf;
using testing::PrivateDesktop;
using testing::waitFor;

const std::string kProgram = std::string(PINPLOT_BIN_DIR) + "/pinplot";
const std::string kWalker = std::string(PINPLOT_SOURCE_DIR) + "/tests/program/atspi_walk.py";
constexpr const char* kAtSpiBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kApplication = "Pinplot";

struct Walk {
  int status = -1;
  std::string output;
  bool shows(const std::string& text) const { return output.find(text) != std::string::npos; }
};

std::string shellWord(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ScreenReaderAndKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    ASSERT_TRUE(fs::exists(kAtSpiBusLauncher)) << "package at-spi2-core";
    dir = fs::temp_directory_path() / ("pinplot-a11y-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    session = std::make_unique<testing::NotificationSession>(dir / "session", testing::NotificationSession::Service::None);
    ASSERT_EQ(session->problem(), "");
    busLauncher = testing::spawnOn({kAtSpiBusLauncher, "--launch-immediately"}, desktop().display, busEnvironment());
    ASSERT_NE(busLauncher, 0);
  }
  void TearDown() override {
    testing::stopProcess(program);
    for (pid_t pid : recorders) testing::stopProcess(pid);
    testing::stopProcess(busLauncher);
    session.reset();
    fs::remove_all(dir);
  }

  static PrivateDesktop& desktop() { return PrivateDesktop::shared(); }
  std::vector<std::string> busEnvironment() const { return {"DBUS_SESSION_BUS_ADDRESS=" + session->address()}; }

  bool startProgram(const std::vector<std::string>& words, std::vector<std::string> environment = {}) {
    for (const std::string& e : busEnvironment()) environment.push_back(e);
    environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    environment.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    std::vector<std::string> argv = {kProgram, "--workdir", (dir / "work").string()};
    argv.insert(argv.end(), words.begin(), words.end());
    program = testing::spawnOn(argv, desktop().display, environment);
    return program != 0 && waitFor([&] { return desktop().viewable(mainWindow()); });
  }
  std::uint64_t mainWindow() const { return desktop().find("PINPLOT  gps").id; }
  void activateMain() { ASSERT_TRUE(desktop().activate(mainWindow())); }

  // The walker's report (see atspi_walk.py), with `more` arguments after the application.
  Walk walk(const std::vector<std::string>& more = {}) const {
    std::string command = "DISPLAY=" + shellWord(desktop().display) + " DBUS_SESSION_BUS_ADDRESS=" +
                          shellWord(session->address()) + " /usr/bin/python3 " + shellWord(kWalker) + " " + kApplication;
    for (const std::string& word : more) command += " " + shellWord(word);
    command += " 2>&1";
    Walk result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
  }
  // Walks until `done` holds for a walk (the program takes a moment to follow a key); the last walk.
  template <class Done>
  Walk walkUntil(Done&& done) const {
    Walk last;
    waitFor([&] { return done(last = walk()); }, 30);
    return last;
  }

  void type(const std::string& text) const {
    const std::string command = "DISPLAY=" + shellWord(desktop().display) + " xdotool type --delay 30 " + shellWord(text);
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  fs::path dir;
  std::unique_ptr<testing::NotificationSession> session;
  pid_t busLauncher = 0;
  pid_t program = 0;
  std::vector<pid_t> recorders;
};

// A message box (the import's notice), the main window, the Unit Plot with its units and its
// replay, the Messages window, the speed dialog, the operation's form and the About box: every
// control that takes the focus is named; Return answers a box and Escape cancels the dialog.
TEST_F(ScreenReaderAndKeys, EveryWindowNamesEveryControlThatTakesTheFocus) {
  testing::PseudoTerminal tnc;
  ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
  fs::copy_file(fs::path(PINPLOT_DEMO_DIR) / "pinplot.imp", dir / "work" / "pinplot.imp");
  ASSERT_TRUE(startProgram({"import"}, {"PINPLOT_SERIAL_DEVICE=" + tnc.devicePath()}));
  Walk notice = walkUntil([](const Walk& w) { return w.shows("alert: PINPLOT IMPORT NOTICE: Pinplot has completed"); });
  EXPECT_EQ(notice.status, 0) << notice.output;
  EXPECT_TRUE(notice.shows("row: Unit A: KF7ABC-9, Tac1, last heard ")) << notice.output;
  ASSERT_TRUE(desktop().activate(desktop().find("PINPLOT IMPORT NOTICE").id));
  desktop().pressKey("Return");
  ASSERT_TRUE(waitFor([&] { return desktop().find("PINPLOT IMPORT NOTICE").id == 0; })) << "Return did not answer it";

  activateMain();
  desktop().pressKey("ctrl+u");
  Walk plot = walkUntil([](const Walk& w) { return w.shows("Unit Plot") && w.shows("unit: Unit A"); });
  EXPECT_EQ(plot.status, 0) << plot.output;
  EXPECT_TRUE(plot.shows("unit: Unit A, Tac1: KF7ABC-9 at 45.5298, -122.6678, moving")) << plot.output;
  EXPECT_TRUE(plot.shows("unit: Unit C, Tac3: W7GPS-1 at 45.5010, -122.7044, quiet")) << plot.output;

  // The replay: its slider takes the focus once it runs, and the units it shows are named.
  ASSERT_TRUE(desktop().activate(desktop().find("Pinplot - Unit Plot").id));
  desktop().pressKey("alt+r");
  Walk replay = walkUntil([](const Walk& w) { return w.shows(": Replay time") && w.shows("unit: Unit A"); });
  EXPECT_EQ(replay.status, 0) << replay.output;
  EXPECT_TRUE(replay.shows(": Replay time")) << "the replay did not start:\n" << replay.output;
  EXPECT_TRUE(replay.shows("unit: Unit A, Tac1: KF7ABC-9 at 45.5298, -122.6678")) << replay.output;
  desktop().pressKey("alt+r");

  activateMain();
  desktop().pressKey("ctrl+m");
  Walk messages = walkUntil([](const Walk& w) { return w.shows("Pinplot - Messages / text: Message text"); });
  EXPECT_EQ(messages.status, 0) << messages.output;
  for (const char* control : {"list: Conversations", "list: Messages of the conversation", "text: To",
                              "push button: Send again now (Alt+A)", "push button: Cancel message (Alt+C)",
                              "check box: To every tracked unit (Alt+E)"}) {
    EXPECT_TRUE(messages.shows(std::string("control: Pinplot - Messages / ") + control)) << control << "\n"
                                                                                           << messages.output;
  }

  activateMain();
  desktop().pressKey("alt+o");
  desktop().pressKey("p");
  Walk input = walkUntil([](const Walk& w) { return w.shows("Enter the COM Port Number"); });
  EXPECT_EQ(input.status, 0) << input.output;
  type("1");
  desktop().pressKey("Return");  // the speed dialog follows
  Walk speed = walkUntil([](const Walk& w) { return w.shows("radio button: 9600, 8, N, 1"); });
  ASSERT_TRUE(speed.shows("radio button: 9600, 8, N, 1")) << speed.output;
  EXPECT_EQ(speed.status, 0) << speed.output;
  desktop().pressKey("Escape");
  Walk closed = walkUntil([](const Walk& w) { return !w.shows("radio button: 9600, 8, N, 1"); });
  EXPECT_FALSE(closed.shows("radio button: 9600")) << "Escape did not cancel the speed dialog:\n" << closed.output;

  // The operation's form: each of its fields named by its label; Escape cancels it.
  activateMain();
  desktop().pressKey("alt+c");
  desktop().pressKey("o");
  desktop().pressKey("o");
  Walk operation = walkUntil([](const Walk& w) { return w.shows(": Incident name or number"); });
  ASSERT_TRUE(operation.shows(": Incident name or number")) << operation.output;
  EXPECT_TRUE(operation.shows(": Radio operator's call sign")) << operation.output;
  EXPECT_EQ(operation.status, 0) << operation.output;
  desktop().pressKey("Escape");
  Walk gone = walkUntil([](const Walk& w) { return !w.shows(": Incident name or number"); });
  EXPECT_FALSE(gone.shows(": Incident name or number")) << "Escape did not cancel the operation's form:\n" << gone.output;

  activateMain();
  desktop().pressKey("alt+h");
  desktop().pressKey("a");
  Walk about = walkUntil([](const Walk& w) { return w.shows("Pinplot Version "); });
  EXPECT_EQ(about.status, 0) << about.output;
  EXPECT_TRUE(about.shows("alert: ")) << about.output;
}

// The main acts with keys only: the port through the Ports menu, its number and the speed dialog
// (an arrow key picks the speed, Return takes it), APRS-IS by Ctrl+T, a unit typed into the slot
// Ctrl+N goes to (over the station the TNC's report put there), the map program chosen with Tab and Space and posted with Alt+P, the emergency
// cleared with Ctrl+E. A screen reader's view of the focus finds the map program's option.
TEST_F(ScreenReaderAndKeys, TheMainActsWorkWithKeysOnly) {
  testing::PseudoTerminal tnc;
  ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
  testing::AprsIsServer server({});
  const fs::path keys = dir / "keys.log";
  recorders.push_back(testing::startKeyRecorder("Terrain Navigator", keys));
  ASSERT_NE(recorders.back(), 0);
  ASSERT_TRUE(startProgram({}, {"PINPLOT_SERIAL_DEVICE=" + tnc.devicePath(),
                               "PINPLOT_TELNET_SERVER=127.0.0.1:" + std::to_string(server.port()),
                               "PINPLOT_TELNET_LOGIN=N0CALL"}));
  ASSERT_EQ(walkUntil([](const Walk& w) { return w.shows("window: "); }).status, 0);

  // The serial port: number 1 typed over the one shown, then the speed one step up (4800).
  activateMain();
  desktop().pressKey("alt+o");
  desktop().pressKey("p");
  ASSERT_TRUE(walkUntil([](const Walk& w) { return w.shows("Enter the COM Port Number"); }).status == 0);
  type("1");
  desktop().pressKey("Return");
  ASSERT_TRUE(walkUntil([](const Walk& w) { return w.shows("radio button: 9600, 8, N, 1"); }).status == 0);
  ASSERT_EQ(walk({"--tab-to", "9600, 8, N, 1"}).status, 0);
  desktop().pressKey("Up");
  desktop().pressKey("Return");
  // The port is open when what the TNC prints reaches the data files (auto-assign gives the
  // station the first slot, which is tracked).
  ASSERT_TRUE(tnc.send("N0CALL-9>APRS:!4530.00N/12236.00W>on the TNC\r\n"));
  EXPECT_TRUE(waitFor([&] { return testing::slurp(dir / "work" / "pinplot.txf").find("N0CALL-9") != std::string::npos; }))
      << walk().output;

  // APRS-IS.
  activateMain();
  desktop().pressKey("ctrl+t");
  ASSERT_TRUE(server.waitFor([&] { return !server.logins().empty(); })) << "Ctrl+T did not connect";
  EXPECT_NE(server.logins().front().find("user N0CALL"), std::string::npos);

  // A unit: Ctrl+N goes to the first slot's callsign, where the station is typed.
  activateMain();
  desktop().pressKey("ctrl+n");
  desktop().pressKey("End");
  desktop().pressKey("shift+Home");
  type("KF7ABC-9");
  desktop().pressKey("Tab");
  ASSERT_TRUE(server.send("KF7ABC-9>APRS,WIDE1-1,qAR,K7IGT:!4531.20N/12240.80W>Team 1\r\n"));
  Walk heard = walkUntil([](const Walk& w) { return w.shows("row: Unit A: KF7ABC-9, Tac1, last heard "); });
  EXPECT_TRUE(heard.shows("row: Unit A: KF7ABC-9, Tac1, last heard ")) << heard.output;
  // The speed the arrow key chose is saved with the slot's new station.
  EXPECT_TRUE(waitFor([&] {
    return testing::slurp(dir / "work" / "pinplot.cfg").find("\"COMPORTSPEED\",\"4800,N,8,1\"") != std::string::npos;
  })) << "the arrow key did not choose 4800:\n" << testing::slurp(dir / "work" / "pinplot.cfg");

  // The map program: Tab until the screen reader says its option, Space, Return for the notice,
  // then Alt+P posts into it.
  activateMain();
  Walk reached = walk({"--tab-to", "MapTech Terrain Navigator"});
  ASSERT_EQ(reached.status, 0) << reached.output;
  desktop().pressKey("space");
  ASSERT_TRUE(waitFor([&] { return desktop().find("Pinplot    MAP OPTION NOTICE").id != 0; })) << "no notice";
  ASSERT_TRUE(desktop().activate(desktop().find("Pinplot    MAP OPTION NOTICE").id));
  desktop().pressKey("Return");
  ASSERT_TRUE(waitFor([&] { return desktop().find("Pinplot    MAP OPTION NOTICE").id == 0; }));
  activateMain();
  desktop().pressKey("alt+p");
  EXPECT_TRUE(waitFor([&] {
    const auto lines = linesOf(keys);
    return lines.size() > 3 && lines[1] == "alt+r";
  })) << "nothing typed into the map program";

  // An emergency, cleared with Ctrl+E.
  ASSERT_TRUE(server.send("KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/\r\n"));
  Walk emergency = walkUntil([](const Walk& w) { return w.shows("row: Unit A: KF7ABC-9, Tac1, last heard EMERGENCY"); });
  ASSERT_TRUE(emergency.shows("EMERGENCY")) << emergency.output;
  activateMain();
  desktop().pressKey("ctrl+e");
  Walk cleared = walkUntil([](const Walk& w) { return !w.shows("EMERGENCY") && w.shows("row: Unit A: KF7ABC-9"); });
  EXPECT_FALSE(cleared.shows("EMERGENCY")) << cleared.output;
}

}  // namespace
}  // namespace pinplot
