// Posting from the real window: build/bin/pinplot runs on a private desktop (Xvfb and openbox),
// a recording window stands in for the map program, and the test works the window as an
// operator does, with real mouse clicks on the map program's option and on "POST to map NOW",
// and the Return key in the notices. The map program then holds exactly the import keys with
// the path the choice configured. The program tells where its widgets are through
// PINPLOT_WIDGET_PLACES; the timed post runs every PINPLOT_TIMED_POST_MS.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/private_desktop.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::joinLines;
using testing::Lines;
using testing::linesOf;
using testing::PrivateDesktop;
using testing::typedLines;
using testing::waitFor;

const std::string kProgram = std::string(PINPLOT_BIN_DIR) + "/pinplot";
constexpr const char* kOptionNotice = "Pinplot    MAP OPTION NOTICE";

using Place = PrivateDesktop::Rectangle;

class PostingFromTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    dir = fs::temp_directory_path() /
          ("pinplot-posting-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    workDir = dir / "work";
    fs::create_directories(work());
    // Data files from an earlier run: the program starts with positions not yet posted.
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"})
      std::ofstream(work() / name, std::ios::binary) << "data of " << name << "\r\n";
  }
  void TearDown() override {
    stopProgram();
    for (pid_t pid : recorders) testing::stopProcess(pid);
    fs::remove_all(dir);
  }

  static PrivateDesktop& desktop() { return PrivateDesktop::shared(); }
  fs::path work() const { return workDir; }
  // The working directory under another name, with what it holds.
  void renameWork(const std::string& name) {
    fs::rename(workDir, dir / name);
    workDir = dir / name;
  }
  fs::path places() const { return dir / "places.txt"; }

  fs::path recorder(const std::string& title) {
    const fs::path log = dir / ("keys" + std::to_string(recorders.size()) + ".log");
    recorders.push_back(testing::startKeyRecorder(title, log));
    EXPECT_NE(recorders.back(), 0) << title;
    return log;
  }

  // Starts the program in its window; true once it has started up and its window shows.
  bool startProgram() {
    fs::remove(places());
    program = testing::spawnOn({kProgram, "--workdir", work().string()}, desktop().display,
                               {"PINPLOT_WIDGET_PLACES=" + places().string(), "PINPLOT_TIMED_POST_MS=1500",
                                "XDG_CONFIG_HOME=" + (dir / "config").string()});
    return program != 0 && waitFor([&] { return desktop().viewable(window()); });
  }
  std::uint64_t window() const { return desktop().find("PINPLOT").id; }
  // The widgets' places are current once the window is where the program last wrote it.
  bool placesCurrent() const {
    const Place written = placeOf("pinplotMDIForm1");
    return written.width > 0 && written == desktop().placeOf(window());
  }
  void stopProgram() {
    testing::stopProcess(program);
    program = 0;
  }

  Place placeOf(const std::string& field) const {
    std::ifstream in(places());
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string name;
      Place p;
      if (fields >> name >> p.x >> p.y >> p.width >> p.height && name == field) return p;
    }
    return {};
  }

  // A click in the middle of a field's widget (an option beside its short caption, a button's
  // face), with the program's window in front.
  void click(const std::string& field) {
    ASSERT_TRUE(desktop().activate(window()));
    ASSERT_TRUE(waitFor([&] { return placesCurrent(); })) << "the window's place was not written";
    const Place p = placeOf(field);
    ASSERT_GT(p.width, 0) << field << " is not shown";
    desktop().click(p.x + p.width / 2, p.y + p.height / 2);
  }

  // Answers the message box titled `title` with Return (its OK button).
  void answer(const std::string& title) {
    ASSERT_TRUE(waitFor([&] { return desktop().viewable(desktop().find(title).id); })) << title << " not shown";
    ASSERT_TRUE(desktop().activate(desktop().find(title).id)) << title << " cannot be made active";
    desktop().pressKey("Return");
    ASSERT_TRUE(waitFor([&] { return desktop().find(title).id == 0; })) << title << " still open";
  }

  // Starts the program and chooses the map program by its option, the program's window in front.
  void choose(const std::string& option) {
    ASSERT_TRUE(startProgram());
    click(option);
    answer(kOptionNotice);
  }
  // The same, then presses "POST to map NOW".
  void chooseAndPost(const std::string& option) {
    ASSERT_NO_FATAL_FAILURE(choose(option));
    click("importtomapnow");
  }
  // The keys one post types into Street Atlas: its import of pinplotSA5now.txt.
  Lines streetAtlasPost() const {
    return joinLines({{"F3", " ", "alt+F", "L"}, typedLines((work() / "pinplotSA5now.txt").string()), {"alt+O"}});
  }

  Lines waitForLines(const fs::path& log, std::size_t count) {
    waitFor([&] { return linesOf(log).size() >= count; });
    return linesOf(log);
  }

  fs::path dir;
  fs::path workDir;
  pid_t program = 0;
  std::vector<pid_t> recorders;
};

// The button posts at once; after a restart (the choice is kept in pinplot.cfg) the timed post
// posts the positions the program found at its start.
TEST_F(PostingFromTheWindow, StreetAtlasGetsItsKeysFromTheButtonAndFromTheTimedPost) {
  const fs::path log = recorder("Street Atlas 2009 Plus - untitled");
  ASSERT_NO_FATAL_FAILURE(chooseAndPost("Option1ImportSA"));
  const Lines onePost = streetAtlasPost();
  const Lines afterButton = joinLines({{"ready"}, onePost});
  EXPECT_EQ(waitForLines(log, afterButton.size()), afterButton);

  stopProgram();
  ASSERT_TRUE(startProgram());
  click("timedautoimport");
  answer("NOTICE: TIMED MAP POSTING");
  const Lines afterTimer = joinLines({afterButton, onePost});
  EXPECT_EQ(waitForLines(log, afterTimer.size()), afterTimer);
  // The timed post cleared the flag: the next ticks find nothing new and type nothing.
  ::sleep(4);
  EXPECT_EQ(linesOf(log), afterTimer);
}

TEST_F(PostingFromTheWindow, MapTechGetsItsKeysAndTheFilesAreArchived) {
  const fs::path log = recorder("Terrain Navigator");
  ASSERT_NO_FATAL_FAILURE(chooseAndPost("Option2ImportMapTech"));
  // Tracks with connecting lines: the route file, opened by Alt+R, I in the standard import.
  const Lines expected = joinLines(
      {{"ready", "alt+r", "i"}, typedLines((work() / "pinplot.rxf").string()), {"Return", " "}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
  EXPECT_TRUE(waitFor([&] { return fs::exists(work() / "data" / "pinplot01.MXF"); }));
  for (const char* name : {"pinplot01.TXF", "pinplot01.RXF", "pinplot01.MXF", "pinplot01.WPT"})
    EXPECT_TRUE(fs::exists(work() / "data" / name)) << name;
  EXPECT_FALSE(fs::exists(work() / "pinplot.mxf")) << "the posted files moved into the archive";
}

// Without pinplot.wpt (OziExplorer's live mode writes none) the posted MapTech files still move
// into the archive, so the next post holds only newer positions.
TEST_F(PostingFromTheWindow, MapTechFilesAreArchivedWithoutAWaypointFile) {
  fs::remove(work() / "pinplot.wpt");
  recorder("Terrain Navigator");
  ASSERT_NO_FATAL_FAILURE(chooseAndPost("Option2ImportMapTech"));
  EXPECT_TRUE(waitFor([&] { return fs::exists(work() / "data" / "pinplot01.MXF"); }));
  for (const char* name : {"pinplot01.TXF", "pinplot01.RXF", "pinplot01.MXF"})
    EXPECT_TRUE(fs::exists(work() / "data" / name)) << name;
  EXPECT_FALSE(fs::exists(work() / "data" / "pinplot01.WPT"));
  EXPECT_TRUE(waitFor([&] { return !fs::exists(work() / "pinplot.txf") && !fs::exists(work() / "pinplot.mxf"); }))
      << "the posted files moved into the archive";
  EXPECT_FALSE(fs::exists(work() / "pinplot.rxf"));
}

// The map programs' own automations run only from the posts above (which hold the intake back
// and turn away a second post): no button of theirs shows for a click.
TEST_F(PostingFromTheWindow, TheAutomationsHaveNoButtonsOfTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(choose("Option1ImportSA"));
  ASSERT_TRUE(waitFor([&] { return placesCurrent() && placeOf("importtomapnow").width > 0; }));
  for (const char* button : {"importSA", "autoimport", "ImportDelormeTopo", "ImportNatGeoTOPO"})
    EXPECT_EQ(placeOf(button).width, 0) << button << " is shown";
}

// MapTech opens PINPLOT.RXF as pinplot.rxf; a check that took the case into account left the
// positions written into it unposted and the new-data flag cleared.
TEST_F(PostingFromTheWindow, MapTechPostsAFileWhoseNameIsInCapitals) {
  fs::rename(work() / "pinplot.rxf", work() / "PINPLOT.RXF");
  const fs::path log = recorder("Terrain Navigator");
  ASSERT_NO_FATAL_FAILURE(chooseAndPost("Option2ImportMapTech"));
  const Lines expected = joinLines(
      {{"ready", "alt+r", "i"}, typedLines((work() / "pinplot.rxf").string()), {"Return", " "}});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
  EXPECT_TRUE(waitFor([&] { return fs::exists(work() / "data" / "pinplot01.RXF"); }));
  std::ifstream archived(work() / "data" / "pinplot01.RXF", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(archived), {}), "data of pinplot.rxf\r\n");
}

// A working directory with letters outside ASCII: the map program gets each letter as itself,
// not the bytes of its UTF-8 form as letters of their own.
TEST_F(PostingFromTheWindow, StreetAtlasGetsAPathWithLettersOutsideAscii) {
  renameWork("ops \u00E9 \u00DF \u00F8 \u5730");
  const fs::path log = recorder("Street Atlas 2009 Plus - untitled");
  ASSERT_NO_FATAL_FAILURE(chooseAndPost("Option1ImportSA"));
  const Lines typed = typedLines((work() / "pinplotSA5now.txt").string());
  ASSERT_EQ(std::count(typed.begin(), typed.end(), "\u5730"), 1) << "one line for the CJK letter";
  const Lines expected = joinLines({{"ready"}, streetAtlasPost()});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

// Alt+P is the key of "&POST to Map" alone: it posts, and opens no menu.
TEST_F(PostingFromTheWindow, AltPPostsToTheMap) {
  const fs::path log = recorder("Street Atlas 2009 Plus - untitled");
  ASSERT_NO_FATAL_FAILURE(choose("Option1ImportSA"));
  ASSERT_TRUE(desktop().activate(window()));
  desktop().pressKey("alt+p");
  const Lines expected = joinLines({{"ready"}, streetAtlasPost()});
  EXPECT_EQ(waitForLines(log, expected.size()), expected);
}

// The operator may still hold Alt while the post types into the map program: the held key must
// not join the keys typed (Alt+F3 would reach the map program, whose window manager may close it
// on Alt+F4 alike).
TEST_F(PostingFromTheWindow, AnAltStillHeldDoesNotJoinTheKeysTyped) {
  const fs::path log = recorder("Street Atlas 2009 Plus - untitled");
  ASSERT_NO_FATAL_FAILURE(choose("Option1ImportSA"));
  ASSERT_TRUE(desktop().activate(window()));
  desktop().holdKeys("alt", true);
  desktop().pressKey("p");
  const Lines expected = joinLines({{"ready"}, streetAtlasPost()});
  const Lines typed = waitForLines(log, expected.size());
  desktop().holdKeys("alt", false);
  EXPECT_EQ(typed, expected);
}

}  // namespace
}  // namespace pinplot
