/*
 * Checks how a post reaches another program: the window is searched for by title, brought forward,
 * and sent a fixed series of keys with the data file's path typed in between. The windows, clock,
 * sound, dialogs and message pump belong to the test world, so keys and beeps are recorded and can
 * be compared. The visible state of exportarchive acts as the flag for new positions: a post needs
 * it set, a finished post clears it, and tests that post again set it first. Failures, manual
 * imports, nested posts and the station search are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mapfiles/archives.h"
#include "posting/posting.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;
using Keys = std::vector<std::string>;

// Distinct window ids let keysTo() separate what each window received. The program's own window
// has one as well, since it is in the same window list.
constexpr std::uint64_t kOwnWindow = 1;
constexpr std::uint64_t kMap = 7;
constexpr std::uint64_t kOtherMap = 8;

// The literal keys of a path, one text per character; a byte above 127 is its Latin-1 letter.
Keys typed(const std::string& text) {
  Keys keys;
  for (char c : text) {
    // Goes through unsigned char because a plain char can be negative. The byte 0xE9 becomes 233
    // and so the text "U+233", in decimal.
    const unsigned byte = static_cast<unsigned char>(c);
    keys.push_back(byte < 0x80 ? std::string(1, c) : "U+" + std::to_string(byte));
  }
  return keys;
}

// Puts the key lists one after another, so an expected sequence can be written as keys, typed
// path, keys.
Keys join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class MapPostingTest : public WorldTest {
 protected:
  // Runs before each test, so all of them start with the flag for new positions set and with no
  // map window open.
  void SetUp() override {
    installPostingDriverHandlers(ctx);
    installDataFileManagementHandlers(ctx);
    world.windows.windows = {{kOwnWindow, "PINPLOT  gps conversion program          Version 2.21"}};
    world.clock.steadyStep = 0.5;
    // The path is full of characters that also have a meaning in key notation; in the import
    // commands, for example, % stands for Alt. They must arrive as plain characters, and the byte
    // above 127 as its letter.
    state.importpathstreetatlas = "C:\\Maps (1)+50%~{x}\xE9\\pinplotSA5now.txt";
    state.importpathmaptech = "pinplot.mxf";
    state.importpathnatgeotopo = "topo+(now)%.txt";
    state.exportarchive.setVisible(true);
  }
  // Appends to the list, so windows are found in the order in which a test adds them.
  void mapWindow(const std::string& title, std::uint64_t id = kMap) { world.windows.windows.push_back({id, title}); }
  // Sets the map type directly instead of clicking an option, so the paths chosen in SetUp stay as
  // they are, then clicks the post-now button.
  void post(const char* maptype) {
    state.maptype = maptype;
    state.importtomapnow.userClick();
  }
};

TEST_F(MapPostingTest, StreetAtlasGetsItsKeysAndThePathAsTyped) {
  mapWindow("Street Atlas USA 2009");
  post("streetatlas50");
  // Four keys open the import, the path follows one character at a time, and alt+O closes it.
  EXPECT_EQ(world.windows.keysTo(kMap),
            join({{"F3", " ", "alt+F", "L"}, typed(state.importpathstreetatlas), {"alt+O"}}));
  EXPECT_EQ(state.PGMmessage.text(), "Street Atlas Found");
  // A completed post clears the flag for new positions, and intake has to be running again
  // afterwards.
  EXPECT_FALSE(state.exportarchive.visible());
  EXPECT_FALSE(state.intakePaused());
}

TEST_F(MapPostingTest, DelormeAndTopoKeySequences) {
  mapWindow("DeLorme Topo USA 8.0");
  mapWindow("TOPO! - Oregon", kOtherMap);
  post("DelormeTOPOusa");
  EXPECT_EQ(world.windows.keysTo(kMap),
            join({{"shift+alt+T", "alt+w", "shift+ctrl+TAB", "shift+ctrl+TAB", "shift+TAB", "shift+TAB", "shift+TAB",
                   "shift+TAB", " "},
                  typed("pinplot.mxf"),
                  {"TAB", "a", "a", "a", "alt+O"}}));
  // The 25 keys above (9 before the path, 11 for it, 5 after) go out in seven sends. The fifth, at
  // index 4, carries the whole path.
  ASSERT_EQ(world.windows.sent.size(), 7u);
  EXPECT_FALSE(world.windows.sent[4].wait) << "the path goes without waiting";
  // The first post used up the flag; without setting it again the second would only bring the
  // notice that nothing is new.
  state.exportarchive.setVisible(true);
  post("NatGeoTOPO");
  EXPECT_EQ(world.windows.keysTo(kOtherMap),
            join({{"ctrl+n", "n", "ctrl+i", "alt+n"}, typed("topo+(now)%.txt"),
                  {"alt+O", "alt+N", "alt+N", "ENTER", "ENTER"}}));
}

// A file and import style, and the keys they must lead to. The fault text is printed when a check
// on that row fails.
struct MapTechCase {
  const char* path;
  const char* style;
  Keys command;  // the import command the file check derives from the file and style
  bool proKeys;
  const char* fault;
};

TEST_F(MapPostingTest, MapTechImportArchivesAndSendsTheProKeysOnlyForRouteFiles) {
  // The extension and the style together choose the command: an rxf file gives alt+f m r with
  // PROimport but alt+r i with Stdimport. The first row has the extension in capitals, so case
  // must not matter.
  const MapTechCase cases[] = {
      {"pinplot.RXF", "PROimport", {"alt+f", "m", "r"}, true, "PRO route import confirms with Right Right Enter"},
      {"pinplot.rxf", "Stdimport", {"alt+r", "i"}, false, "the standard import has no such dialog"},
      {"maps.rxf.d/pinplot.mxf", "PROimport", {"alt+f", "m", "m"}, false,
       "a full stop in a folder name is not the extension"},
  };
  for (const MapTechCase& c : cases) {
    // Only this row's keys may be compared, and the recorder keeps those of earlier posts.
    world.windows.sent.clear();
    std::filesystem::create_directories(world.root / "maps.rxf.d");
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) world.writeFile(name, "r");
    // Written after the four standard files because the row's path can be another file, such as
    // the one in the folder with a full stop in its name.
    world.writeFile(c.path, "r");
    world.windows.windows = {{kOwnWindow, "PINPLOT  gps conversion program"}, {kMap, "Terrain Navigator Pro"}};
    state.importpathmaptech = c.path;
    state.importstyle = c.style;
    state.importcommand = "%FI";  // stale: the check before the import replaces it
    state.exportarchive.setVisible(true);
    post("maptechPRO");
    // For the first row this gives alt+f, m, r, the path, ENTER, then RIGHT, RIGHT, ENTER and a
    // final space. The other rows go from ENTER straight to the space.
    Keys expected = join({c.command, typed(c.path), {"ENTER"}});
    if (c.proKeys) expected = join({expected, {"RIGHT", "RIGHT", "ENTER"}});
    expected.push_back(" ");
    EXPECT_EQ(world.windows.keysTo(kMap), expected) << c.fault;
    EXPECT_FALSE(state.exportarchive.visible()) << c.fault;
  }
  // Three posts were made, and archives are numbered upwards, so the third row has to leave number
  // 03.
  EXPECT_TRUE(world.hasFile("data/pinplot01.MXF"));
  EXPECT_TRUE(world.hasFile("data/pinplot03.MXF"));
  EXPECT_EQ(world.windows.activations.front(), kOwnWindow) << "the program's own window comes forward first";
}

TEST_F(MapPostingTest, MapTechRestartsARunningTimerAndSkipsAMissingFile) {
  for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) world.writeFile(name, "r");
  mapWindow("Terrain Navigator");
  state.Timer1.setEnabled(true);
  std::vector<bool> timerStates;
  // Records each change of the timer's enabled state. Only the final state would not show the
  // restart, because the timer is on both before and after.
  state.observe([&](const Field& f, Attr a) {
    if (&f == &state.Timer1 && a == Attr::Enabled) timerStates.push_back(f.enabled());
  });
  post("maptechSTD");
  // Off, then on: the running timer is stopped and started again during the post.
  EXPECT_EQ(timerStates, (std::vector<bool>{false, true}));
  world.windows.sent.clear();
  state.exportarchive.setVisible(true);
  state.importpathmaptech = "nothere.mxf";
  post("maptechSTD");
  EXPECT_EQ(state.PGMmessage.text(), "No update file found. SKIPPING IMPORT. 14:30:05");
  // A missing file clears the flag all the same, unlike a missing window, which leaves it set for
  // the next post.
  EXPECT_FALSE(state.exportarchive.visible());
  EXPECT_TRUE(world.windows.sent.empty());
}

// A post to MapTech archives the files it posted; the archives already made add no beeps (a
// timed post used to beep once for each of them, every minute).
TEST_F(MapPostingTest, MapTechPostsBeepAlikeWhateverTheArchivesPresent) {
  mapWindow("Terrain Navigator");
  std::vector<int> beeps;
  for (int n = 1; n <= 61; ++n) {
    // The four files are written anew for each round, so every post has something to archive.
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) world.writeFile(name, "r");
    state.exportarchive.setVisible(true);
    // Set back to zero each round, so that the list holds beeps per post and not a running total.
    world.sound.beeps = 0;
    post("maptechSTD");
    beeps.push_back(world.sound.beeps);
  }
  EXPECT_TRUE(world.hasFile("data/pinplot61.MXF"));
  EXPECT_EQ(beeps.front(), 2) << "the export's beep and the import's";
  // All 61 rounds must match the first, which the line above fixes at 2, so a beep for each
  // archive already present would show at once.
  EXPECT_EQ(std::count(beeps.begin(), beeps.end(), beeps.front()), 61);
}

TEST_F(MapPostingTest, WindowSearchTakesTheFirstListedAndRespectsCase) {
  mapWindow("Street Atlas One", kMap);
  mapWindow("Street Atlas Two", kOtherMap);
  post("streetatlas50");
  // Exactly one activation: the second matching window is not even brought forward.
  EXPECT_EQ(world.windows.activations, std::vector<std::uint64_t>{kMap});
  EXPECT_FALSE(world.windows.keysTo(kMap).empty());
  EXPECT_TRUE(world.windows.keysTo(kOtherMap).empty());

  // The same words in small letters must not match.
  world.windows.windows = {{kMap, "my street atlas"}};
  world.windows.sent.clear();
  state.exportarchive.setVisible(true);
  post("streetatlas50");
  EXPECT_EQ(state.PGMmessage.text(), "Mapping Program cannot be found or has been minimized");
  EXPECT_TRUE(world.windows.sent.empty());
  EXPECT_TRUE(state.exportarchive.visible()) << "the next post tries again";
}

TEST_F(MapPostingTest, WindowGoneOrNotActivatedEndsWithABeepAndNoKeys) {
  struct Case {
    const char* maptype;
    const char* title;
    bool vanishes;
    const char* status;
  } cases[] = {
      {"streetatlas50", "Street Atlas", true, "<< Warning >> STREET ATLAS NOT LOADED!! Can't Import"},
      {"DelormeTOPOusa", "DeLorme Topo", true, "<< Warning >> TOPO USA NOT LOADED!! or Can't Import"},
      {"NatGeoTOPO", "TOPO!", true, "<< Warning >> TOPO! NOT LOADED!! or Can't Import"},
      {"streetatlas50", "Street Atlas", false, "could not be brought to the front"},
  };
  for (const Case& c : cases) {
    world.windows.windows = {{kMap, c.title}};
    // Either the window disappears or it stays and refuses to come forward. The id 0 belongs to no
    // window in these tests, so it switches the first behaviour off.
    world.windows.vanishes = c.vanishes ? kMap : 0;
    world.windows.activationProblem = c.vanishes ? "" : "could not be brought to the front";
    world.windows.sent.clear();
    world.sound.beeps = 0;
    state.exportarchive.setVisible(true);
    post(c.maptype);
    EXPECT_EQ(state.PGMmessage.text(), c.status) << c.maptype;
    EXPECT_TRUE(world.windows.sent.empty()) << c.maptype;
    EXPECT_EQ(world.sound.beeps, 1) << c.maptype;
    // The flag survives, so the positions are still there to be posted next time.
    EXPECT_TRUE(state.exportarchive.visible()) << c.maptype;
  }
}

TEST_F(MapPostingTest, NothingNewShowsTheNoticeAndTheAutomationSaysSo) {
  state.exportarchive.setVisible(false);
  mapWindow("Street Atlas");
  const struct {
    const char* maptype;
    const char* status;
  } cases[] = {{"streetatlas50", "No StreetAtlas updates to post."},
               {"DelormeTOPOusa", "No DelormeTOPOusa updates to post."},
               {"NatGeoTOPO", "ImportNatGeoTOPO"}};
  // The button is already hidden after the first round, yet the later clicks must still bring
  // their own status text.
  for (const auto& c : cases) {
    post(c.maptype);
    EXPECT_EQ(state.PGMmessage.text(), c.status);
    EXPECT_TRUE(state.exportarchiveNotice.visible());
    EXPECT_FALSE(state.importtomapnow.visible());
  }
  EXPECT_EQ(state.exportarchiveNotice.caption(),
            "Pinplot does not detect any new positions to post.  Click here to override and attempt posting anyway.");
  EXPECT_TRUE(world.windows.sent.empty());
  // The loop left the TOPO! type in place, while the only map window open is Street Atlas.
  state.maptype = "streetatlas50";
  state.exportarchiveNotice.userClick();
  EXPECT_FALSE(world.windows.keysTo(kMap).empty()) << "the notice posts with the flag set again";
  EXPECT_TRUE(state.importtomapnow.visible());
  EXPECT_FALSE(state.exportarchiveNotice.visible());
}

TEST_F(MapPostingTest, ManualImportArchivesOnlyAfterOk) {
  for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) world.writeFile(name, "r");
  // Refusing the first dialog brings a second that confirms the cancelling, and nothing is
  // archived.
  world.dialogs.answers = {MessageAnswer::Cancel};
  post("OziLive");
  ASSERT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[0].title, "Pinplot             MAP MANUAL IMPORT NOTICE");
  EXPECT_EQ(world.dialogs.shown[1].title, "Pinplot INFO             MAP MANUAL IMPORT CANCELLED ");
  EXPECT_FALSE(world.hasFile("data/pinplot01.MXF"));
  world.dialogs.answers = {MessageAnswer::Ok};
  post("OtherMaps");
  // The number is still 01, so the cancelled attempt used none up.
  EXPECT_TRUE(world.hasFile("data/pinplot01.MXF"));
  EXPECT_FALSE(state.intakePaused());
}

TEST_F(MapPostingTest, NoPostInsideAPost) {
  mapWindow("Street Atlas");
  std::vector<std::string> pauseMarksInside;
  // Runs while the post gives way to other events, which is when a timer tick or a click could
  // start a second post inside the first.
  world.pump.onYield = [&] {
    state.Timer1.tick();  // a timed post arrives while the first types
    // The automations bear the names of buttons, hidden ones: a click on one runs nothing.
    for (Field* button : {&state.importSA, &state.autoimport, &state.ImportDelormeTopo, &state.ImportNatGeoTOPO})
      button->userClick();
    pauseMarksInside.push_back(std::string(state.intakePaused() ? "STOP COMM" : "START COMM"));
  };
  post("streetatlas50");
  // Removed before the next tick, which has to be an ordinary post of its own.
  world.pump.onYield = nullptr;
  EXPECT_EQ(world.windows.keysTo(kMap),
            join({{"F3", " ", "alt+F", "L"}, typed(state.importpathstreetatlas), {"alt+O"}}))
      << "one sequence, not two interleaved";
  for (const std::string& mark : pauseMarksInside) EXPECT_EQ(mark, "STOP COMM") << "intake stays held back";
  EXPECT_FALSE(state.intakePaused());
  state.exportarchive.setVisible(true);
  state.Timer1.tick();
  // The recorder was not cleared, so it holds two full posts: each has 4 keys before the path, the
  // path's characters and 1 key after it.
  EXPECT_EQ(world.windows.keysTo(kMap).size(), 2 * (5 + state.importpathstreetatlas.size()))
      << "the next tick posts again";
}

TEST_F(MapPostingTest, PostingWithoutX11SaysSoAndDoesNothingElse) {
  mapWindow("Street Atlas");
  // The map window is present, so the missing session alone is what stops the post.
  world.windows.unavailable = "Keystroke posting needs an X11 session";
  post("streetatlas50");
  EXPECT_EQ(state.PGMmessage.text(), "Keystroke posting needs an X11 session");
  EXPECT_TRUE(world.windows.activations.empty());
  EXPECT_TRUE(world.windows.sent.empty());
}

TEST_F(MapPostingTest, TimedPostingNoticeOncePerRun) {
  state.timedautoimport.setEnabled(true);
  state.timedautoimport.setValue(1);
  EXPECT_TRUE(state.Timer1.enabled());
  state.timedautoimport.setValue(0);
  EXPECT_FALSE(state.Timer1.enabled());
  // The second tick in the box starts the timer again but must not repeat the notice.
  state.timedautoimport.setValue(1);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].title, "NOTICE: TIMED MAP POSTING");
}

TEST_F(MapPostingTest, FindStationMovesStreetAtlasToTheStationAndBeeps) {
  // Only the file name at the end counts, whatever its case or folder; the positions are read from
  // the file in the working directory.
  state.importpathstreetatlas = "C:\\x\\PINPLOTSA5NOW.TXT";
  world.writeFile("pinplotSA5now.txt",
                  "45.5,-122.6,N0CALL,a,b,c\r\n44.06235,-121.31532,K7ABC-9,red,1,2\r\n");
  world.windows.windows = {{kMap, "untitled - Street Atlas"}};
  // Typed in small letters, this has to find K7ABC-9 on the second line. Its first two fields are
  // then typed, with a TAB between them.
  world.dialogs.inputAnswers = {"k7abc-9"};
  state.findstaSA5.userClick();
  EXPECT_EQ(world.windows.keysTo(kMap),
            join({{"alt+S", "L"}, typed("44.06235"), {"TAB"}, typed("-121.31532"), {"ENTER"}}));
  EXPECT_EQ(world.sound.beeps, 1);

  // The station exists but no window is open: a warning and a second beep.
  world.windows.windows.clear();
  world.dialogs.inputAnswers = {"N0CALL"};
  state.findstaSA5.userClick();
  EXPECT_EQ(state.PGMmessage.text(), "<< Warning >> STREET ATLAS NOT LOADED!! Can't Import");
  EXPECT_EQ(world.sound.beeps, 2);

  world.dialogs.inputAnswers = {"NOBODY"};
  state.findstaSA5.userClick();
  EXPECT_EQ(world.dialogs.shown.back().prompt, "Station Callsign NOT FOUND");
  // Without "now" in the name it is another data file, so the search is refused with an
  // explanation.
  state.importpathstreetatlas = "pinplotSA5.txt";
  state.findstaSA5.userClick();
  EXPECT_EQ(world.dialogs.shown.back().prompt,
            "The FIND option is only available if you are posting the Street Atlas  pinplotSA5now.txt  data file to "
            "your map.");
}

}  // namespace
}  // namespace pinplot
