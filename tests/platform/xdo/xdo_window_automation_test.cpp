// The keystroke automations through the real libxdo adapter, against recording windows on a
// private X server with a window manager (tests/support/private_desktop.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/xdo/xdo_window_automation.h"
#include "posting/posting.h"
#include "support/private_desktop.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::joinLines;
using testing::Lines;
using testing::linesOf;
using testing::PrivateDesktop;
using testing::TestWorld;
using testing::typedLines;
using testing::waitFor;

// The desktop is shared, so a window left open by one test would still be listed, and could be
// matched by title, in the next.
PrivateDesktop& desktop() { return PrivateDesktop::shared(); }

// Title for a recorder that stands in for the program's own window. receivedBeforeMarker compares
// whole titles, so the run of spaces has to stay as it is.
constexpr const char* kOwnWindowTitle = "PINPLOT  gps conversion program          Version 2.21";

// Posts go through the real adapter to recorder processes, each with a window whose title imitates
// a map program and a log with one line per key. The log opens with "ready", so a window that got
// no keys holds that single line, and each expected sequence starts with it.
class XdoPostingTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a machine without the X server
  // reports a failure rather than a skipped test. TearDown still runs and finds no recorders to
  // stop.
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    automation = std::make_unique<XdoWindowAutomation>(desktop().display);
    ASSERT_EQ(automation->unavailableReason(), "");
    world.platform.use(*automation);
    world.clock.steadyStep = 0.5;
    installPostingDriverHandlers(world.ctx);
    installDataFileManagementHandlers(world.ctx);
    // The visible control is the new-data flag. A finished post hides it and one that finds no
    // window leaves it shown, so it must be shown beforehand for either result to mean something.
    world.state.exportarchive.setVisible(true);
  }
  void TearDown() override { stopRecorders(); }
  // Clearing the list makes a second call harmless: some tests stop their recorders early, and
  // TearDown must not signal process ids that may no longer be theirs.
  void stopRecorders() {
    for (pid_t pid : recorders) testing::stopProcess(pid);
    recorders.clear();
  }
  // A recording window; returns its log, once the window is mapped and listed.
  std::filesystem::path recorder(const std::string& title) {
    // The number counts recorders started, not those still running, so a recorder started after
    // another was stopped gets a fresh log: keys1.log, then keys2.log.
    const std::filesystem::path log = world.root / ("keys" + std::to_string(++recordersStarted) + ".log");
    const pid_t pid = testing::startKeyRecorder(title, log);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_NE(pid, 0) << title << " not listed as mapped among: " << listedTitles();
    recorders.push_back(pid);
    return log;
  }
  std::string listedTitles() {
    std::string all;
    for (const TopLevelWindow& w : automation->topLevelWindows()) all += "\"" + w.title + "\" ";
    return all;
  }
  // Waits for at least `count` lines, then reads the log again. A timeout is not reported here:
  // the caller gets whatever has arrived, and its comparison shows which keys are missing or
  // surplus.
  Lines waitForLines(const std::filesystem::path& log, std::size_t count) {
    waitFor([&] { return linesOf(log).size() >= count; });
    return linesOf(log);
  }
  // Whatever a post sent arrives before a key sent after it: the log of a window that must have
  // received nothing then holds only the marker "z".
  Lines receivedBeforeMarker(const std::filesystem::path& log, const std::string& title) {
    // The marker goes to the active window, so the window under test has to be activated first.
    // The title must match in full, since several tests have titles that contain one another.
    for (const TopLevelWindow& w : automation->topLevelWindows()) {
      if (w.title == title) {
        EXPECT_EQ(automation->activate(w.id), "");
      }
    }
    automation->sendKeys({KeyEvent{0, {}, U'z'}}, true);
    waitFor([&] {
      const Lines lines = linesOf(log);
      return !lines.empty() && lines.back() == "z";
    });
    Lines lines = linesOf(log);
    // The marker is taken off again, so callers compare only with what came before it.
    if (!lines.empty() && lines.back() == "z") lines.pop_back();
    return lines;
  }
  void post(const char* maptype) {
    world.state.maptype = maptype;
    world.state.importtomapnow.userClick();
  }
  // Both pinplot.rxf and pinplot.RXF are written: on a case-sensitive file system they are two
  // files, and the maptechPRO case posts the upper-case one.
  void writeDataFiles() {
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt", "pinplot.RXF"})
      world.writeFile(name, "r\r\n");
  }

  TestWorld world;
  std::unique_ptr<XdoWindowAutomation> automation;
  // Process ids in starting order, so back() is the newest recorder.
  std::vector<pid_t> recorders;
  int recordersStarted = 0;
};

// Parentheses, plus, percent, tilde and braces are operators in SendKeys notation, so this path
// only arrives intact if each is typed as a plain character. \xE9 adds a byte outside ASCII; the
// slash after it also ends the hex escape, which would otherwise take in any hex digits that
// followed.
const std::string kPath = "/srv/Maps (1)+50%~{x}\xE9/pinplotSA5now.txt";

TEST_F(XdoPostingTest, StreetAtlasReceivesTheExactKeysWithThePathAsTyped) {
  const auto log = recorder("Street Atlas 2009 - untitled");
  world.state.importpathstreetatlas = kPath;
  post("streetatlas50");
  EXPECT_EQ(world.state.PGMmessage.text(), "Street Atlas Found");
  const Lines expected = joinLines({{"ready", "F3", " ", "alt+F", "L"}, typedLines(kPath), {"alt+O"}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

// The DeLorme post takes its path from importpathmaptech. A modifier held over a group of keys
// shows in the log on each key of the group, hence the repeated shift+ctrl+Tab and shift+Tab
// lines.
TEST_F(XdoPostingTest, DelormeTopoReceivesModifiedGroupsAndNamedKeys) {
  const auto log = recorder("DeLorme Topo USA");
  world.state.importpathmaptech = "C:\\pin+plot%.mxf";
  post("DelormeTOPOusa");
  const Lines expected = joinLines({{"ready", "alt+T", "alt+w", "shift+ctrl+Tab", "shift+ctrl+Tab", "shift+Tab",
                                     "shift+Tab", "shift+Tab", "shift+Tab", " "},
                                    typedLines("C:\\pin+plot%.mxf"),
                                    {"Tab", "a", "a", "a", "alt+O"}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

// TOPO! and MapTech through the posting driver: the exact keys, and the MapTech post's archive.
TEST_F(XdoPostingTest, TopoAndMapTechReceiveTheirSequences) {
  struct Case {
    const char* maptype;
    const char* title;
    const char* style;
    const char* file;
    Lines before;  // the keys before the path
    Lines after;   // and after it
    // Relative to the working directory; nullptr where no archive is expected. Both MapTech cases
    // run in one world, so the second finds pinplot01.MXF already in data and its own archive is
    // numbered 02.
    const char* archive;
  } cases[] = {
      {"NatGeoTOPO", "TOPO! - Oregon", "", "topo+(now)%~{}.txt", {"ctrl+n", "n", "ctrl+i", "alt+n"},
       {"alt+O", "alt+N", "alt+N", "Return", "Return"}, nullptr},
      {"maptechSTD", "Terrain Navigator", "Stdimport", "pinplot.mxf", {"alt+m", "i"}, {"Return", " "},
       "data/pinplot01.MXF"},
      {"maptechPRO", "Terrain Navigator Pro", "PROimport", "pinplot.RXF", {"alt+f", "m", "r"},
       {"Return", "Right", "Right", "Return", " "}, "data/pinplot02.MXF"},
  };
  // The program's own window, which the MapTech post brings forward first; it gets no keys.
  const auto own = recorder(kOwnWindowTitle);
  for (const Case& c : cases) {
    const auto log = recorder(c.title);
    // Written again for each case, because a MapTech post moves the files away.
    writeDataFiles();
    const std::string path = (world.root / c.file).string();
    // Both path settings get the same value; the map type decides which one the post reads.
    world.state.importpathnatgeotopo = path;
    world.state.importpathmaptech = path;
    world.state.importstyle = c.style;
    // The previous case's post has hidden the flag.
    world.state.exportarchive.setVisible(true);
    post(c.maptype);
    const Lines expected = joinLines({{"ready"}, c.before, typedLines(path), c.after});
    EXPECT_EQ(waitForLines(log, expected.size()), expected) << c.maptype;
    EXPECT_FALSE(world.state.intakePaused()) << c.maptype;
    EXPECT_FALSE(world.state.exportarchive.visible()) << c.maptype;
    if (c.archive) {
      EXPECT_TRUE(world.hasFile(c.archive)) << c.maptype;
      EXPECT_FALSE(world.hasFile("pinplot.mxf")) << "the posted files move into the archive";
    }
    // The case's window has to go before the next one opens: "Terrain Navigator Pro" begins with
    // "Terrain Navigator", so a leftover window could take the next post's keys. The program's own
    // recorder was started first and stays at the front of the list.
    testing::stopProcess(recorders.back());
    recorders.pop_back();
  }
  EXPECT_EQ(receivedBeforeMarker(own, kOwnWindowTitle), Lines{"ready"});
}

TEST_F(XdoPostingTest, FirstListedOfTwoMatchingWindowsGetsTheKeys) {
  const auto older = recorder("Street Atlas One");
  const auto newer = recorder("Street Atlas Two");
  const std::vector<TopLevelWindow> listed = automation->topLevelWindows();
  std::vector<std::string> titles;
  for (const TopLevelWindow& w : listed) titles.push_back(w.title);
  const auto one = std::find(titles.begin(), titles.end(), "Street Atlas One");
  const auto two = std::find(titles.begin(), titles.end(), "Street Atlas Two");
  // The precondition of the test: the expected receiver is the later window, so the listing must
  // really put it first. A missing "Street Atlas Two" would give end() and fail here too.
  ASSERT_TRUE(two < one) << "the window mapped last is on top, listed first";
  world.state.importpathstreetatlas = "a.txt";
  post("streetatlas50");
  const Lines expected = joinLines({{"ready", "F3", " ", "alt+F", "L"}, typedLines("a.txt"), {"alt+O"}});
  EXPECT_EQ(waitForLines(newer, expected.size()), expected);
  EXPECT_EQ(linesOf(older), Lines{"ready"});
}

// The title holds the words "street atlas", but in lower case and after another word, and must not
// count as a match.
TEST_F(XdoPostingTest, NoMatchingTitleSendsNoKeys) {
  const auto log = recorder("my street atlas");
  world.state.importpathstreetatlas = "a.txt";
  post("streetatlas50");
  EXPECT_EQ(world.state.PGMmessage.text(), "Mapping Program cannot be found or has been minimized");
  EXPECT_TRUE(world.state.exportarchive.visible());
  EXPECT_EQ(receivedBeforeMarker(log, "my street atlas"), Lines{"ready"});
}

// No map program running at all: each post says so, types nothing (the window that is active,
// here the program's own, gets no key) and keeps the new-data flag for the next post.
TEST_F(XdoPostingTest, NoMapWindowAtAllKeepsTheFlagAndSendsNoKeys) {
  const auto own = recorder(kOwnWindowTitle);
  // With the files in place, a post that archived despite finding no window would leave
  // data/pinplot01.MXF behind, which the check after the loop would catch.
  writeDataFiles();
  world.state.importpathmaptech = (world.root / "pinplot.mxf").string();
  world.state.importstyle = "Stdimport";
  for (const char* maptype : {"streetatlas50", "maptechSTD", "DelormeTOPOusa", "NatGeoTOPO"}) {
    world.state.exportarchive.setVisible(true);
    post(maptype);
    EXPECT_EQ(world.state.PGMmessage.text(), "Mapping Program cannot be found or has been minimized") << maptype;
    EXPECT_TRUE(world.state.exportarchive.visible()) << maptype;
    EXPECT_FALSE(world.state.intakePaused()) << maptype;
  }
  EXPECT_FALSE(world.hasFile("data/pinplot01.MXF")) << "nothing posted, nothing archived";
  EXPECT_EQ(receivedBeforeMarker(own, kOwnWindowTitle), Lines{"ready"});
}

// Find Station moves Street Atlas's map: the keys go to the window titled "untitled", else to one
// whose title begins with it, never to one that only contains it.
TEST_F(XdoPostingTest, FindStationTypesTheStationsPlaceIntoTheUntitledWindow) {
  // In the first case the window that only contains "untitled" is started last and so is listed
  // first, yet the exact title must win. In the second no title is exact, and the one that begins
  // with the word gets the keys.
  struct Case {
    std::vector<const char*> titles;  // started in this order
    const char* receiver;
  } cases[] = {
      {{"untitled", "Street Atlas - untitled"}, "untitled"},
      {{"Street Atlas - untitled", "untitled - Street Atlas USA"}, "untitled - Street Atlas USA"},
  };
  world.state.importpathstreetatlas = (world.root / "pinplotSA5now.txt").string();
  // Each record starts with latitude, longitude and callsign. The wanted station is in the second
  // one, so "k7abc-9" has to be looked up past N0CALL and without regard to case; it yields
  // 44.06235, Tab, -121.31532.
  world.writeFile("pinplotSA5now.txt", "45.5,-122.6,N0CALL,a,b,c\r\n44.06235,-121.31532,K7ABC-9,red,1,2\r\n");
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::filesystem::path>> logs;
    for (const char* title : c.titles) logs.emplace_back(title, recorder(title));
    world.sound.beeps = 0;
    world.dialogs.inputAnswers = {"k7abc-9"};
    world.state.findstaSA5.userClick();
    const Lines expected = joinLines(
        {{"ready", "alt+S", "L"}, typedLines("44.06235"), {"Tab"}, typedLines("-121.31532"), {"Return"}});
    for (const auto& [title, log] : logs) {
      if (title == c.receiver) {
        EXPECT_EQ(waitForLines(log, expected.size()), expected) << title;
      } else {
        EXPECT_EQ(receivedBeforeMarker(log, title), Lines{"ready"}) << title;
      }
    }
    EXPECT_EQ(world.sound.beeps, 1);
    stopRecorders();
  }
  // The loop has stopped its recorders, so the same station now finds no window to type into and
  // only the warning appears.
  world.dialogs.inputAnswers = {"K7ABC-9"};
  world.state.findstaSA5.userClick();
  EXPECT_EQ(world.state.PGMmessage.text(), "<< Warning >> STREET ATLAS NOT LOADED!! Can't Import");
}

TEST_F(XdoPostingTest, GoneWindowCannotBeActivated) {
  const auto log = recorder("Terrain Navigator");
  // 0 stands for "not found", which the assertion after the loop rules out.
  std::uint64_t id = 0;
  for (const TopLevelWindow& w : automation->topLevelWindows())
    if (w.title == "Terrain Navigator") id = w.id;
  ASSERT_NE(id, 0u);
  stopRecorders();
  // The listing may still show the window for a moment after its process ends. Activating it
  // before it has dropped out would not test a window that is gone.
  ASSERT_TRUE(waitFor([&] {
    for (const TopLevelWindow& w : automation->topLevelWindows())
      if (w.id == id) return false;
    return true;
  }));
  // A window that is gone is reported by an exception, where a successful activation returns an
  // empty text.
  EXPECT_THROW(automation->activate(id), PinplotError);
}

// Needs no X server, so it stands outside the fixture.
TEST(XdoWindowAutomation, WithoutADisplayKeystrokePostingNeedsX11) {
  const char* saved = std::getenv("DISPLAY");
  // Copied before unsetenv, which may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  XdoWindowAutomation automation;
  // DISPLAY is put back before the checks, so the tests that follow are unaffected and the answers
  // below rest on what the constructor found.
  if (!keep.empty()) setenv("DISPLAY", keep.c_str(), 1);
  EXPECT_EQ(automation.unavailableReason(), "Keystroke posting needs an X11 session");
  EXPECT_TRUE(automation.topLevelWindows().empty());
}

}  // namespace
}  // namespace pinplot
