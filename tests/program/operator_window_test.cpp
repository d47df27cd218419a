// The real program in its window on a private desktop (Xvfb and openbox), worked as an operator
// works it: the title bar's close asks what the EXIT button asks and ends the program with the help
// pages open; the EXIT button's OK ends it with the reply window open; a second start in the same
// folder shows why it is refused and ends; a notice at start holds back no source.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "config/settings_fixture.h"
#include "platform/sodium/sodium_secret_protector.h"
#include "support/notification_daemon.h"
#include "support/private_desktop.h"
#include "support/pseudo_terminal.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDesktop;
using testing::waitFor;

const std::string kProgram = std::string(PINPLOT_BIN_DIR) + "/pinplot";
constexpr const char* kExitQuestion = "Pinplot";  // the question carries the program's own title
constexpr const char* kMainTitle = "PINPLOT  gps conversion program";

class OperatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    dir = fs::temp_directory_path() / ("pinplot-window-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
  }
  void TearDown() override {
    for (pid_t pid : programs) testing::stopProcess(pid);
    fs::remove_all(dir);
  }

  static PrivateDesktop& desktop() { return PrivateDesktop::shared(); }

  pid_t start(const std::string& word = "", const std::vector<std::string>& environment = {}) {
    std::vector<std::string> args = {kProgram, "--workdir", (dir / "work").string()};
    if (!word.empty()) args.push_back(word);
    std::vector<std::string> env = {"PINPLOT_WIDGET_PLACES=" + (dir / "places.txt").string(),
                                    "XDG_CONFIG_HOME=" + (dir / "config").string()};
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = testing::spawnOn(args, desktop().display, env);
    programs.push_back(pid);
    return pid;
  }
  static std::uint64_t mainWindow() { return desktop().find(kMainTitle).id; }
  // The exit status once the program has ended by itself; -1 while it runs on.
  static int endedWith(pid_t pid, int seconds = 10) {
    int raw = 0, status = -1;
    waitFor([&] {
      if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return true;
    }, seconds);
    return status;
  }
  // The window whose title is `title` or, with `part`, holds it (0 when none).
  static std::uint64_t windowTitled(const std::string& title, bool part = false) {
    for (const PrivateDesktop::Window& w : desktop().windows())
      if (part ? w.title.find(title) != std::string::npos : w.title == title) return w.id;
    return 0;
  }
  static bool shows(const std::string& title, bool part = false) {
    return waitFor([&] { return desktop().viewable(windowTitled(title, part)); });
  }
  void pressIn(const std::string& title, const std::string& key) {
    ASSERT_TRUE(shows(title)) << title << " not shown";
    ASSERT_TRUE(desktop().activate(windowTitled(title))) << title;
    desktop().pressKey(key);
  }
  // A click in the middle of a field's widget, as the program wrote its place.
  void click(const std::string& field) {
    ASSERT_TRUE(desktop().activate(mainWindow()));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(waitFor([&] {
      std::ifstream in(dir / "places.txt");
      for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name >> x >> y >> w >> h && name == field && w > 0) return true;
      }
      return false;
    })) << field << " is not shown";
    desktop().click(x + w / 2, y + h / 2);
  }

  fs::path dir;
  std::vector<pid_t> programs;
};

// The help pages open, then the main window's close: the question comes; Cancel keeps the program
// at work, OK ends it though the help window is still open.
TEST_F(OperatorWindow, TheTitleBarsCloseAsksAndItsOkEndsTheProgramWithTheHelpOpen) {
  const pid_t program = start();
  ASSERT_TRUE(shows(kMainTitle, true));
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("F1");
  ASSERT_TRUE(shows("Pinplot program HELP"));
  // The question comes in front of the help pages' window, which stays open.

  desktop().closeWindow(mainWindow());
  ASSERT_NO_FATAL_FAILURE(pressIn(kExitQuestion, "Escape"));
  EXPECT_EQ(endedWith(program, 2), -1) << "Cancel ended the program";
  EXPECT_TRUE(desktop().viewable(mainWindow()));

  desktop().closeWindow(mainWindow());
  ASSERT_NO_FATAL_FAILURE(pressIn(kExitQuestion, "Return"));
  EXPECT_EQ(endedWith(program), 0) << "the program ran on with no main window";
}

// A reply window opened by a $GPWMS line of the import; EXIT and its OK end the program at once.
TEST_F(OperatorWindow, TheExitButtonsOkEndsTheProgramWithTheReplyWindowOpen) {
  std::ofstream(dir / "work" / "pinplot.imp", std::ios::binary) << "$GPWMS TEMPORARY DISABLE,K6ABC,Stand by,4,5,6,7,8,9,UNIT9\r\n";
  const pid_t program = start("import");
  ASSERT_NO_FATAL_FAILURE(pressIn("PINPLOT IMPORT NOTICE", "Return"));
  ASSERT_TRUE(shows(" Message from K6ABC: Stand by", true));
  ASSERT_NO_FATAL_FAILURE(click("exitbutton"));
  ASSERT_NO_FATAL_FAILURE(pressIn(kExitQuestion, "Return"));
  EXPECT_EQ(endedWith(program), 0) << "the first OK did not end the program";
}

// The folder is held by the first window: the second start says so in a box and ends with a
// failure; the first goes on.
TEST_F(OperatorWindow, ASecondWindowInTheSameFolderSaysWhyItIsRefused) {
  const pid_t first = start();
  ASSERT_TRUE(shows(kMainTitle, true));
  const pid_t second = start();
  ASSERT_NO_FATAL_FAILURE(pressIn("Pinplot", "Return"));
  EXPECT_EQ(endedWith(second), 1);
  EXPECT_EQ(endedWith(first, 1), -1);
}

// A listening socket on the loopback standing in for a KISS TNC served over TCP.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() { ::close(fd_); }
  int port() const { return port_; }
  // Whether a connection comes within `seconds`.
  bool connected(int seconds) const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, seconds * 1000) == 1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The saved password cannot be read on this account: its notice shows at start, and while it
// waits for the operator the KISS TNC is already connected.
TEST_F(OperatorWindow, ANoticeAtStartHoldsBackNoSource) {
  LoopbackListener tnc;
  SodiumSecretProtector elsewhere(dir / "elsewhere" / "pinplot" / "secret.key");
  SodiumSecretProtector(dir / "config" / "pinplot" / "secret.key").protect("a key of this account's own");
  std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary)
      << testing::ConfigText()
             .record("TELNETLOGINNAME", "\"N0CALL\"")
             .record("TELNETLOGINPASSWORD", "\"PROTECTED:" + elsewhere.protect("s3cret") + "\"")
             .record("KISSTCPADDRESS", "\"127.0.0.1:" + std::to_string(tnc.port()) + "\"")
             .text();
  start();
  ASSERT_TRUE(shows("TELNET SETUP"));
  EXPECT_TRUE(tnc.connected(5)) << "no connection to the KISS TNC while the notice waits";
  EXPECT_TRUE(desktop().viewable(windowTitled("TELNET SETUP")));
}

// The frame's extents as the window manager sets them (_NET_FRAME_EXTENTS: left, right, top, bottom).
std::vector<long> frameExtents(std::uint64_t window) {
  const std::string bytes = PrivateDesktop::shared().textProperty(window, "_NET_FRAME_EXTENTS");
  std::vector<long> extents(bytes.size() / sizeof(long));
  std::memcpy(extents.data(), bytes.data(), extents.size() * sizeof(long));
  return extents;
}

// Window, Normal View: the window is no longer maximised, and its frame, title bar included, is on
// the screen, so the operator can grab it.
TEST_F(OperatorWindow, TheNormalViewKeepsTheTitleBarOnTheScreen) {
  start();
  ASSERT_TRUE(shows(kMainTitle, true));
  const PrivateDesktop::Rectangle maximised = desktop().placeOf(mainWindow());
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("alt+w");
  desktop().pressKey("n");
  ASSERT_TRUE(waitFor([&] { return desktop().placeOf(mainWindow()).height < maximised.height - 100; }));
  ASSERT_TRUE(waitFor([&] { return frameExtents(mainWindow()).size() == 4; }));
  const PrivateDesktop::Rectangle inside = desktop().placeOf(mainWindow());
  const std::vector<long> frame = frameExtents(mainWindow());
  EXPECT_GE(inside.y - frame[2], 0) << "the title bar is above the screen";
  EXPECT_GE(inside.x - frame[0], 0) << "the frame is left of the screen";
}

// Ports, Change Com Port settings: a pseudo-terminal that the list of devices does not hold is typed
// as its path; the speed dialog, titled for what it asks, offers the speeds of USB KISS TNCs; its
// 115200 opens the device at that speed, and both are saved.
TEST_F(OperatorWindow, APathTypedAsThePortAndAFastSpeedOpenTheDevice) {
  testing::PseudoTerminal tnc;
  ASSERT_FALSE(tnc.devicePath().empty());
  start();
  ASSERT_TRUE(shows(kMainTitle, true));
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("alt+o");
  desktop().pressKey("p");
  ASSERT_NO_FATAL_FAILURE(pressIn("PINPLOT - Set COM PORT", "ctrl+a"));
  desktop().typeText(tnc.devicePath());
  desktop().pressKey("Return");
  ASSERT_TRUE(shows("TNC speed")) << "the speed dialog is not titled for what it asks";
  ASSERT_TRUE(desktop().activate(windowTitled("TNC speed")));
  // Where the window manager has put it, once it stays there.
  PrivateDesktop::Rectangle dialog;
  ASSERT_TRUE(waitFor([&] {
    const PrivateDesktop::Rectangle before = desktop().placeOf(windowTitled("TNC speed"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dialog = desktop().placeOf(windowTitled("TNC speed"));
    return dialog.width > 0 && dialog == before;
  }));
  // The 115200 option (2880, 1920 twips) and OK (360, 2520; 1215 by 375), 13 twips a pixel.
  desktop().click(dialog.x + 221 + 10, dialog.y + 148 + 9);
  desktop().click(dialog.x + 28 + 46, dialog.y + 194 + 14);
  ASSERT_TRUE(waitFor([&] { return windowTitled("TNC speed") == 0; }));
  const auto speedOf = [&] {
    const int fd = ::open(tnc.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios line{};
    const bool read = fd >= 0 && ::tcgetattr(fd, &line) == 0;
    if (fd >= 0) ::close(fd);
    return read ? cfgetospeed(&line) : B0;
  };
  EXPECT_TRUE(waitFor([&] { return speedOf() == B115200; })) << "the device is not at 115200";
  const auto saved = [&] {
    std::ifstream in(dir / "work" / "pinplot.cfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_TRUE(waitFor([&] { return saved().find("\"COMPORTDEVICE\",\"" + tnc.devicePath() + "\"") != std::string::npos; }))
      << saved();
  EXPECT_NE(saved().find("115200,N,8,1"), std::string::npos) << saved();
}

// The notes dunst shows now, as dunstctl counts them on the session's bus; -1 when it cannot tell.
int notesDisplayed(const testing::NotificationSession& session) {
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + session.address() + "' dunstctl count displayed 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  int count = -1;
  if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
  ::pclose(pipe);
  return count;
}

// A unit's emergency reaches dunst as a note; the operator's click on the unit's EMERGENCY box
// clears the mark and closes the note on the desktop.
TEST_F(OperatorWindow, ClearingAnEmergencyClosesItsDesktopNote) {
  testing::NotificationSession session(dir / "bus", testing::NotificationSession::Service::Dunst);
  ASSERT_EQ(session.problem(), "");
  std::ofstream(dir / "work" / "pinplot.imp", std::ios::binary)
      << "KF7ABC-9>APRS,TCPIP*,qAC,T2TEST:!4531.79N/12240.07W>\r\n"
      << "KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n";  // Mic-E, message bits 000: Emergency
  start("import", {"DBUS_SESSION_BUS_ADDRESS=" + session.address()});
  ASSERT_NO_FATAL_FAILURE(pressIn("PINPLOT IMPORT NOTICE", "Return"));
  ASSERT_TRUE(waitFor([&] { return !session.received().empty(); }));
  ASSERT_EQ(session.received()[0].rfind("CRITICAL|EMERGENCY: KF7ABC-9|", 0), 0u) << session.received()[0];
  ASSERT_TRUE(waitFor([&] { return notesDisplayed(session) == 1; })) << notesDisplayed(session);
  ASSERT_NO_FATAL_FAILURE(click("CallID1LastHeard"));
  EXPECT_TRUE(waitFor([&] { return notesDisplayed(session) == 0; })) << "the note stays on the desktop";
}

// The Unit Plot (Ctrl+U) opens beside the slot table, not over it; put elsewhere, it opens there
// again, in the next run too.
TEST_F(OperatorWindow, TheUnitPlotOpensBesideTheSlotTableAndKeepsItsPlace) {
  const char* plotTitle = "Pinplot - Unit Plot";
  pid_t program = start();
  ASSERT_TRUE(shows(kMainTitle, true));
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("ctrl+u");
  ASSERT_TRUE(shows(plotTitle));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(waitFor([&] {
    std::ifstream in(dir / "places.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string name;
      if (fields >> name >> x >> y >> w >> h && name == "Team1name" && w > 0) return true;
    }
    return false;
  }));
  const PrivateDesktop::Rectangle plot = desktop().placeOf(windowTitled(plotTitle));
  EXPECT_GE(plot.x, x + w) << "the plot lies over the slot table";

  desktop().moveWindow(windowTitled(plotTitle), 600, 300);
  ASSERT_TRUE(waitFor([&] { return std::abs(desktop().placeOf(windowTitled(plotTitle)).y - 300) < 40; }));
  const PrivateDesktop::Rectangle put = desktop().placeOf(windowTitled(plotTitle));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  testing::stopProcess(program);
  programs.clear();
  ASSERT_TRUE(waitFor([&] { return mainWindow() == 0; }));

  start();
  ASSERT_TRUE(shows(kMainTitle, true));
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("ctrl+u");
  ASSERT_TRUE(shows(plotTitle));
  const PrivateDesktop::Rectangle again = desktop().placeOf(windowTitled(plotTitle));
  EXPECT_LE(std::abs(again.x - put.x), 2) << again.x << " " << put.x;
  EXPECT_LE(std::abs(again.y - put.y), 2) << again.y << " " << put.y;
}

// What zbarimg reads in an image, as a phone's camera reads a code; "" when it finds none.
std::string codeIn(const fs::path& image) {
  FILE* pipe = ::popen(("zbarimg -q --raw '" + image.string() + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  ::pclose(pipe);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A board on every network of the machine: its window lists the machine's own addresses, never
// 0.0.0.0, and shows the first as a QR code that a camera reads as that URL, token and all.
TEST_F(OperatorWindow, TheBoardOnEveryNetworkShowsItsAddressesAndAQrCode) {
  const int port = 20000 + ::getpid() % 20000;
  std::vector<std::string> args = {kProgram, "--workdir", (dir / "work").string(), "--status-board",
                                   "0.0.0.0:" + std::to_string(port)};
  programs.push_back(testing::spawnOn(args, desktop().display, {"XDG_CONFIG_HOME=" + (dir / "config").string()}));
  ASSERT_TRUE(shows(kMainTitle, true));
  ASSERT_TRUE(desktop().activate(mainWindow()));
  desktop().pressKey("alt+c");
  desktop().pressKey("w");
  // The address asked for (Return keeps it), then the box that names the URLs.
  ASSERT_NO_FATAL_FAILURE(pressIn("PINPLOT - Status board", "Return"));
  ASSERT_TRUE(shows("Status board"));
  ASSERT_NO_FATAL_FAILURE(pressIn("PINPLOT - Status board", "Return"));
  ASSERT_TRUE(waitFor([&] { return windowTitled("PINPLOT - Status board") == 0; }));
  // In front, as the operator shows it to the phone.
  ASSERT_TRUE(desktop().activate(windowTitled("Status board")));
  const fs::path shot = dir / "board.ppm";
  std::string code;
  ASSERT_TRUE(waitFor([&] {
    return desktop().screenshot(windowTitled("Status board"), shot) && !(code = codeIn(shot)).empty();
  })) << "no code a camera reads";
  EXPECT_EQ(code.rfind("http://", 0), 0u) << code;
  EXPECT_EQ(code.find("0.0.0.0"), std::string::npos) << code;
  EXPECT_NE(code.find(":" + std::to_string(port) + "/?token="), std::string::npos) << code;
  std::ifstream in(dir / "work" / "pinplot.cfg", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  const std::string token = code.substr(code.find("token=") + 6);
  EXPECT_NE(saved.find(token), std::string::npos) << "the code's token is not the board's";
}

}  // namespace
}  // namespace pinplot
