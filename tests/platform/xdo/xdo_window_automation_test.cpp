// The keystroke automations through the real libxdo adapter, against recording windows on a
// private X server with a window manager (Xvfb and openbox started here, so windows of other
// tests on the shared display never take the focus away mid-sequence).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/xdo/xdo_window_automation.h"
#include "posting/posting.h"
#include "support/test_world.h"

// After the program's headers: X11's None, Bool and Status are macros.
#include <X11/Xlib.h>

extern char** environ;

namespace pinplot {
namespace {

using testing::TestWorld;
using Lines = std::vector<std::string>;

// Waits for `ready` to hold, at most `seconds` (a limit for a hung peer, not a measured time).
template <class Ready>
bool waitFor(Ready&& ready, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& display, posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return 0;
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Whether any X server listens for the number, also one whose files live in another /tmp (the
// abstract socket is shared by every process of the machine).
bool serverListens(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    if (listening) return true;
  }
  return false;
}

bool serverUp(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

bool viewableOn(const std::string& display, std::uint64_t id) {
  Display* d = XOpenDisplay(display.c_str());
  XWindowAttributes attributes{};
  const bool shown = d && XGetWindowAttributes(d, static_cast<Window>(id), &attributes) && attributes.map_state == IsViewable;
  if (d) XCloseDisplay(d);
  return shown;
}

bool rootHas(const std::string& display, const char* property) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const Atom check = XInternAtom(d, property, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  XCloseDisplay(d);
  return count > 0;
}

// A private X server with openbox for the whole suite.
class PrivateDesktop {
 public:
  PrivateDesktop() {
    // A display number no other server holds (its lock file is absent).
    for (int number = 90 + getpid() % 50; number < 200 && display.empty(); ++number) {
      const std::string n = std::to_string(number);
      if (std::filesystem::exists("/tmp/.X" + n + "-lock") || serverListens(number)) continue;
      const std::string name = ":" + std::to_string(number);
      server_ = spawn({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, "");
      // -noreset: the server would reset when the test's probe connection closes, and refuse
      // openbox meanwhile. Up, and ours: a server that failed to start for its number has ended.
      if (waitFor([&] { return serverUp(name); }) && waitpid(server_, nullptr, WNOHANG) == 0) display = name;
      else stop(server_);
    }
    if (display.empty()) return;
    windowManager_ = spawn({"openbox", "--sm-disable"}, display);
    if (!waitFor([&] { return rootHas(display, "_NET_SUPPORTING_WM_CHECK"); })) display.clear();
    else if (!settled()) display.clear();
  }

  // A window mapped while openbox is still starting may stay unmapped; the desktop has settled
  // once a probe window shows.
  bool settled() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string log = "/dev/null";
      const pid_t probe = spawn({PINPLOT_BIN_DIR "/pinplot_key_recorder", "probe", log}, display);
      const bool shown = waitFor([&] { return probeViewable(); }, 3);
      stop(probe);
      if (shown) return true;
    }
    return false;
  }
  bool probeViewable() {
    XdoWindowAutomation windows(display);
    for (const TopLevelWindow& w : windows.topLevelWindows())
      if (w.title == "probe") return viewableOn(display, w.id);
    return false;
  }
  ~PrivateDesktop() {
    stop(windowManager_);
    stop(server_);
  }
  std::string display;

 private:
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
};

PrivateDesktop& desktop() {
  static PrivateDesktop instance;
  return instance;
}

Lines linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each character of single-byte text as the recorder writes it (UTF-8, one line each).
Lines typed(const std::string& text) {
  Lines lines;
  for (char c : text) {
    const unsigned byte = static_cast<unsigned char>(c);
    lines.push_back(byte < 0x80 ? std::string(1, c)
                                : std::string{static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))});
  }
  return lines;
}

Lines join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class XdoPostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    automation = std::make_unique<XdoWindowAutomation>(desktop().display);
    ASSERT_EQ(automation->unavailableReason(), "");
    world.platform.use(*automation);
    installPostingDriverHandlers(world.ctx, {});
    installDataFileManagementHandlers(world.ctx);
    world.state.exportarchive.setVisible(true);
  }
  void TearDown() override {
    for (pid_t pid : recorders) stop(pid);
  }
  // A recording window; returns its log, once the window is mapped and listed.
  std::filesystem::path recorder(const std::string& title) {
    const std::filesystem::path log = world.root / ("keys" + std::to_string(recorders.size()) + ".log");
    recorders.push_back(spawn({PINPLOT_BIN_DIR "/pinplot_key_recorder", title, log.string()}, desktop().display));
    EXPECT_TRUE(waitFor([&] {
      for (const TopLevelWindow& w : automation->topLevelWindows())
        if (w.title == title) return viewable(w.id) && !linesOf(log).empty();
      return false;
    })) << title << " not listed as mapped among: " << listedTitles() << "; log: " << linesOf(log).size() << " lines";
    return log;
  }
  static bool viewable(std::uint64_t id) { return viewableOn(desktop().display, id); }
  std::string listedTitles() {
    std::string all;
    for (const TopLevelWindow& w : automation->topLevelWindows()) all += "\"" + w.title + "\" ";
    return all;
  }
  Lines waitForLines(const std::filesystem::path& log, std::size_t count) {
    waitFor([&] { return linesOf(log).size() >= count; });
    return linesOf(log);
  }
  void post(const char* maptype) {
    world.state.maptype = maptype;
    world.state.importtomapnow.userClick();
  }

  TestWorld world;
  std::unique_ptr<XdoWindowAutomation> automation;
  std::vector<pid_t> recorders;
};

const std::string kPath = "/srv/Maps (1)+50%~{x}\xE9/pinplotSA5now.txt";

TEST_F(XdoPostingTest, StreetAtlasReceivesTheExactKeysWithThePathAsTyped) {
  const auto log = recorder("Street Atlas 2009 - untitled");
  world.state.importpathstreetatlas = kPath;
  post("streetatlas50");
  EXPECT_EQ(world.state.PGMmessage.text(), "Street Atlas Found");
  const Lines expected = join({{"ready", "F3", " ", "alt+F", "L"}, typed(kPath), {"alt+O"}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

TEST_F(XdoPostingTest, DelormeTopoReceivesModifiedGroupsAndNamedKeys) {
  const auto log = recorder("DeLorme Topo USA");
  world.state.importpathmaptech = "C:\\pin+plot%.mxf";
  post("DelormeTOPOusa");
  const Lines expected = join({{"ready", "alt+T", "alt+w", "shift+ctrl+Tab", "shift+ctrl+Tab", "shift+Tab", "shift+Tab",
                                "shift+Tab", "shift+Tab", " "},
                               typed("C:\\pin+plot%.mxf"),
                               {"Tab", "a", "a", "a", "alt+O"}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

TEST_F(XdoPostingTest, FirstListedOfTwoMatchingWindowsGetsTheKeys) {
  const auto older = recorder("Street Atlas One");
  const auto newer = recorder("Street Atlas Two");
  const std::vector<TopLevelWindow> listed = automation->topLevelWindows();
  std::vector<std::string> titles;
  for (const TopLevelWindow& w : listed) titles.push_back(w.title);
  const auto one = std::find(titles.begin(), titles.end(), "Street Atlas One");
  const auto two = std::find(titles.begin(), titles.end(), "Street Atlas Two");
  ASSERT_TRUE(two < one) << "the window mapped last is on top, listed first";
  world.state.importpathstreetatlas = "a.txt";
  post("streetatlas50");
  const Lines expected = join({{"ready", "F3", " ", "alt+F", "L"}, typed("a.txt"), {"alt+O"}});
  EXPECT_EQ(waitForLines(newer, expected.size()), expected);
  EXPECT_EQ(linesOf(older), Lines{"ready"});
}

TEST_F(XdoPostingTest, NoMatchingTitleSendsNoKeys) {
  const auto log = recorder("my street atlas");
  world.state.importpathstreetatlas = "a.txt";
  post("streetatlas50");
  EXPECT_EQ(world.state.PGMmessage.text(), "Mapping Program cannot be found or has been minimized");
  EXPECT_TRUE(world.state.exportarchive.visible());
  // A key sent now arrives after anything the post might have sent.
  for (const TopLevelWindow& w : automation->topLevelWindows()) {
    if (w.title == "my street atlas") {
      ASSERT_EQ(automation->activate(w.id), "");
    }
  }
  automation->sendKeys({KeyEvent{0, {}, U'z'}}, true);
  EXPECT_EQ(waitForLines(log, 2), (Lines{"ready", "z"}));
}

TEST_F(XdoPostingTest, GoneWindowCannotBeActivated) {
  const auto log = recorder("Terrain Navigator");
  std::uint64_t id = 0;
  for (const TopLevelWindow& w : automation->topLevelWindows())
    if (w.title == "Terrain Navigator") id = w.id;
  ASSERT_NE(id, 0u);
  stop(recorders.back());
  recorders.pop_back();
  ASSERT_TRUE(waitFor([&] {
    for (const TopLevelWindow& w : automation->topLevelWindows())
      if (w.id == id) return false;
    return true;
  }));
  EXPECT_THROW(automation->activate(id), PinplotError);
}

TEST(XdoWindowAutomation, WithoutADisplayKeystrokePostingNeedsX11) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  XdoWindowAutomation automation;
  if (!keep.empty()) setenv("DISPLAY", keep.c_str(), 1);
  EXPECT_EQ(automation.unavailableReason(), "Keystroke posting needs an X11 session");
  EXPECT_TRUE(automation.topLevelWindows().empty());
}

}  // namespace
}  // namespace pinplot
