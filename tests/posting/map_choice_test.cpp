/*
 * Checks what choosing a map program or a display format does to the main window state: which
 * controls are enabled, shown or ticked, which data file paths are set, which notices appear and
 * whether settings are saved. Expected results sit in tables; a test clicks a field by its name,
 * then compares compact flag strings and the recorded dialogs with the row. The handlers have to
 * be installed on the test world's context before the first click, since the clicks do their work
 * through them. Where several steps share one world, state carries over, so the tests clear
 * dialogs or preset fields in between.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "posting/posting.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

namespace pinplot {
namespace {

using testing::TestWorld;

// The title is compared exactly, so the run of four spaces and the capitals are part of the
// expected text.
constexpr const char* kNoticeTitle = "Pinplot    MAP OPTION NOTICE";
// The order fixes the digit positions in flags(): "11001" means by track, by track with lines, and
// OTHER. Reordering the names changes the meaning of the format strings in the tables below.
constexpr std::array<const char*, 5> kFormats = {"OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines",
                                                 "OptionMapPostOnlyCurrent", "OptionMapPostOnlyCurrentWithCallsigns",
                                                 "OptionMapPostOTHER"};
// Same convention for the file creation marks: "00101" is the third and fifth entries, the two
// TOPO! files. The GPX and KML mark is not in this list, so flags() says nothing about it; it has
// a test of its own.
constexpr std::array<const char*, 5> kMarks = {"menucreatestreetatlasfiles", "menucreatemaptechfiles",
                                               "menucreatenatgeotopofiles", "menucreateozifiles",
                                               "menucreatenatgeotopoNowCallfile"};
// Read as visibility digits: "010" means that only changeimportSA is shown.
constexpr std::array<const char*, 3> kButtons = {"changeimport", "changeimportSA", "changeimportNGTOPO"};

// GoogleTest builds a new fixture object for each TEST_F, so no test sees the clicks of another,
// while the steps inside one test build on each other.
class PostingTest : public testing::WorldTest {
 protected:
  // The base class is constructed first, so ctx is ready here. The settings saver is installed as
  // well because several tests look into the config file after a click.
  PostingTest() {
    installTrackingHandlers(ctx);
    installPostingHandlers(ctx);
    installSettingsSaver(ctx);
  }
  std::string work(const std::string& name) const { return world.root.string() + "/" + name; }
  std::vector<std::string> prompts() const {
    std::vector<std::string> out;
    for (const MessageBox& box : world.dialogs.shown) out.push_back(box.prompt);
    return out;
  }
};

// Returns the first format in kFormats order whose value is not zero, or an empty string when none
// is selected, as the DeLorme and other-maps rows expect. It stops at the first hit and does not
// look at the formats after it.
std::string selected(MainWindowState& s) {
  for (const char* name : kFormats) {
    if (s.field(name).value()) return name;
  }
  return "";
}

// "10011": which of the five display formats (or marks, or buttons) are on.
template <std::size_t N>
std::string flags(MainWindowState& s, const std::array<const char*, N>& names, bool (*on)(const Field&)) {
  // Builds one digit per name in array order. The predicate decides what counts as on, so the same
  // loop serves enabled, checked and visible.
  std::string out;
  for (const char* name : names) out += on(s.field(name)) ? '1' : '0';
  return out;
}
// Free functions, because flags() takes a plain function pointer and a member function of Field
// would not convert to one.
bool isEnabled(const Field& f) { return f.enabled(); }
bool isChecked(const Field& f) { return f.checked(); }
bool isVisible(const Field& f) { return f.visible(); }

// A std::string object rather than a literal, so that the table can join it to literals with +. It
// has to stay above kChoices: objects of one source file are initialized in order of definition,
// and the table copies this text while it is built.
const std::string kPostingLines =
    "\r\rYou can choose to POST manually or turn on the TIMED 1 minute Auto-Import function.\r\r"
    "Your current IMPORT PATH is: ";
const std::string kOtherFilesDisabled = "\r\rAll other MAP file creation has been disabled under the File-Maps menu.";

// One click on the named option and the state expected afterwards, in a world where nothing was
// clicked before.
struct ChoiceCase {
  const char* option;
  const char* maptype;
  const char* importstyle;
  const char* importcommand;
  // Whether the timed posting box and the post-now button can be used. This is separate from the
  // tick in the box, which can stay on while the box is disabled.
  bool timedEnabled, postNowEnabled;
  const char* buttons;  // changeimport, changeimportSA, changeimportNGTOPO shown
  bool tacticalEnabled;
  const char* format;
  const char* enabledFormats;
  const char* marks;  // SA, MapTech, TOPO!, Ozi, TOPO! callsign
  // The three paths hold bare file names, and the test puts the working directory in front. An
  // empty name expects an empty path.
  const char* maptechPath;
  const char* streetAtlasPath;
  const char* topoPath;
  // The notice's text, the working directory's path shown as "$W" (empty: none shown).
  std::string notice;
};

// Reading the Option1 row: timed and manual posting are both enabled, only changeimportSA is
// shown, the tactical box is disabled, the callsign format is selected, only it and OTHER can be
// chosen ("00011"), and only the Street Atlas mark is ticked ("10000"). The MapTech rows name
// pinplot.mxf as the suggested file but expect pinplot.rxf as the current path. DeLorme ticks the
// MapTech mark because it reads the same files, and its notice ends the path line with nothing, as
// no path is set.
const ChoiceCase kChoices[] = {
    {"Option1ImportSA", "streetatlas50", "", "", true, true, "010", false, "OptionMapPostOnlyCurrentWithCallsigns",
     "00011", "10000", "", "pinplotSA5now.txt", "pinplotNGTOPOnowCall.txt",
     "You have chosen the option to import and post data to\rStreet Atlas 5.0    filename: pinplotSA5now.txt" +
         kPostingLines + "$W/pinplotSA5now.txt" + kOtherFilesDisabled},
    {"Option2ImportMapTech", "maptechSTD", "Stdimport", "%ri", true, true, "100", true, "OptionMapPostbyTRACKwLines",
     "11001", "01000", "pinplot.rxf", "", "pinplotNGTOPO.txt",
     "You have chosen the option to import and post data to MapTech Terrain Navigator\rThe default suggested "
     "filename is: pinplot.mxf" +
         kPostingLines + "$W/pinplot.rxf" + kOtherFilesDisabled},
    {"Option3ImportMapTechPRO", "maptechPRO", "PROimport", "%fmr", true, true, "100", true,
     "OptionMapPostbyTRACKwLines", "11001", "01000", "pinplot.rxf", "", "pinplotNGTOPO.txt",
     "You have chosen the option to import and post data to MapTech Terrain Navigator PRO\rThe default suggested "
     "filename is: pinplot.mxf" +
         kPostingLines + "$W/pinplot.rxf" + kOtherFilesDisabled},
    {"Option6ImportNatGeoTOPO", "NatGeoTOPO", "", "", true, true, "001", true, "OptionMapPostOnlyCurrent", "10111",
     "00101", "", "", "pinplotNGTOPOnow.txt",
     "You have chosen the option to import and post data to National Geographic TOPO!\r\r"
     "Filename <pinplotNGTOPO.txt> will show a TRACK\r"
     "Filename <pinplotNGTOPOnow.txt> will show only current positions.\r"
     "Filename <pinplotNGTOPOnowCall.txt> will show current positions using Callsigns.\r\r"
     "You can also choose to POST manually or turn on the TIMED 1 minute Auto-Import function.\r\r"
     "NOTE: Due to TOPO! waypoint naming limits, Pinplot will only save a maximum of 1 position per minute for each "
     "callsign.\r\rYour current IMPORT PATH is: $W/pinplotNGTOPOnow.txt\r\r"
     "All other MAP file creation has been disabled under the File-Maps menu."},
    {"Option5ImportDelormeTOPO", "DelormeTOPOusa", "", "", true, true, "100", false, "", "11111", "01000", "", "", "",
     "You have chosen the option to import and post data to\rDelorme TopoUSA    filename: pinplot.mxf (Same files as "
     "MapTech)" +
         kPostingLines + kOtherFilesDisabled},
    // The tactical-names box, disabled with the posting controls, is enabled again by the display
    // format the option selects.
    {"Option7LivePostOzi", "OziLive", "", "", false, false, "000", true, "OptionMapPostOnlyCurrent", "00100", "11110",
     "", "", "pinplotNGTOPOnow.txt", ""},
    {"Option4ImporttoOtherMaps", "OtherMaps", "", "", false, true, "000", false, "", "00000", "11111", "", "", "",
     "You have chosen the option to import and post data to a map not yet supported by the Auto-Import features of "
     "PINPLOT.\r\rWhen choosing the <POST to Map> option you will be prompted with other instructions.\r\r"
     "NOTICE: Keep in mind that you will need to learn how to import a data file using your particular map program "
     "yourself. PINPLOT will only create the file and prompt you to perform the file import function.\r\r"
     "Creation of All types of MAP files has been enabled under the File-Maps menu so you can choose which file works "
     "best for your mapping program."},
};

// Takes the text by value because it edits it in place. Each search resumes behind the inserted
// path, so a "$W" inside the path itself would not be replaced again and the loop ends.
std::string withWorkDir(std::string text, const std::string& root) {
  for (std::size_t at = text.find("$W"); at != std::string::npos; at = text.find("$W", at + root.size())) {
    text.replace(at, 2, root);
  }
  return text;
}

TEST(MapProgramChoice, EachMapProgramLeavesItsOwnPostingState) {
  for (const ChoiceCase& c : kChoices) {
    // A new world for each row: paths, ticks and notices left by one map program would otherwise
    // show up in the results of the next. That is why this is a TEST and not a TEST_F on the
    // shared fixture.
    TestWorld world;
    installTrackingHandlers(world.ctx);
    installPostingHandlers(world.ctx);
    installSettingsSaver(world.ctx);
    MainWindowState& s = world.state;
    s.field(c.option).userClick();
    const std::string root = world.root.string();
    // Returns an empty string for an empty name; joining without that check would give the working
    // directory followed by a slash.
    auto path = [&](const char* file) { return *file ? root + "/" + file : std::string(); };
    // Adds the option's name to failure messages for the rest of this pass, since the checks below
    // do not name the row themselves.
    SCOPED_TRACE(c.option);
    EXPECT_EQ(s.maptype, c.maptype);
    EXPECT_EQ(s.importstyle, c.importstyle);
    EXPECT_EQ(s.importcommand, c.importcommand);
    EXPECT_EQ(s.timedautoimport.enabled(), c.timedEnabled);
    EXPECT_EQ(s.importtomapnow.enabled(), c.postNowEnabled);
    EXPECT_EQ(flags(s, kButtons, isVisible), c.buttons);
    EXPECT_EQ(s.CheckMapTacticalNames.enabled(), c.tacticalEnabled);
    EXPECT_EQ(selected(s), c.format);
    EXPECT_EQ(flags(s, kFormats, isEnabled), c.enabledFormats);
    EXPECT_EQ(flags(s, kMarks, isChecked), c.marks);
    EXPECT_EQ(s.importpathmaptech, path(c.maptechPath));
    EXPECT_EQ(s.importpathstreetatlas, path(c.streetAtlasPath));
    EXPECT_EQ(s.importpathnatgeotopo, path(c.topoPath));
    // Only the OziExplorer row has no text, and there even one dialog is a failure.
    if (c.notice.empty()) {
      EXPECT_TRUE(world.dialogs.shown.empty());
    } else {
      // An ASSERT, because the lines below index the first dialog. When it fails, it leaves the
      // whole test, so later rows are not run.
      ASSERT_EQ(world.dialogs.shown.size(), 1u);
      EXPECT_EQ(world.dialogs.shown[0].prompt, withWorkDir(c.notice, root));
      EXPECT_EQ(world.dialogs.shown[0].title, kNoticeTitle);
      EXPECT_EQ(world.dialogs.shown[0].buttons, MessageButtons::Ok);
    }
    // Checked for every row, including the one without a notice: saving does not depend on a
    // dialog being shown.
    EXPECT_TRUE(world.hasFile(kConfigFileName));
  }
}

TEST_F(PostingTest, ClearingsAndTicksThatBelongToTheMapProgram) {
  // Both boxes are ticked in code first, so the clicks below show which map programs clear a tick
  // and which leave it.
  state.timedautoimport.setValue(1);
  state.CheckMapTacticalNames.setValue(1);
  state.Option7LivePostOzi.userClick();
  EXPECT_EQ(state.timedautoimport.value(), 1) << "OziExplorer live keeps the timed posting tick";
  EXPECT_EQ(state.CheckMapTacticalNames.value(), 1);
  // Clicked after the OziExplorer option on the same state. The tactical tick is still 1 at this
  // point, so the 0 below is the work of this click.
  state.Option5ImportDelormeTOPO.userClick();
  EXPECT_EQ(state.CheckMapTacticalNames.value(), 0);
  state.Option4ImporttoOtherMaps.userClick();
  EXPECT_EQ(state.timedautoimport.value(), 0) << "other maps switch timed posting off";
}

TEST_F(PostingTest, MapTechAndTopoEndTheCaptureOfAllStationsFirst) {
  const struct {
    const char* option;
    const char* message;  // nullptr: capture stays on
  } cases[] = {
      {"Option2ImportMapTech",
       "Sorry... Pinplot does not yet write files for MapTech while the (CAPTURE ALL) feature is turned on. CAPTURE "
       "ALL HAS BEEN TURNED OFF"},
      {"Option3ImportMapTechPRO",
       "Sorry... Pinplot does not yet write files for MapTech while the (CAPTURE ALL) feature is turned on. CAPTURE "
       "ALL HAS BEEN TURNED OFF"},
      {"Option6ImportNatGeoTOPO",
       "Sorry... Pinplot does not yet write files for TOPO! while the (CAPTURE ALL) feature is turned on. CAPTURE "
       "ALL HAS BEEN TURNED OFF"},
      {"Option1ImportSA", nullptr},
      {"Option4ImporttoOtherMaps", nullptr},
      {"Option7LivePostOzi", nullptr},
      {"Option5ImportDelormeTOPO", nullptr},
  };
  for (const auto& c : cases) {
    // Needed in every pass: the map program left by the previous case may be one that ends the
    // capture.
    state.Option1ImportSA.userClick();  // a map program that allows capturing all stations
    state.captureallON.userClick();
    ASSERT_TRUE(state.CaptureAllLabel.visible());
    // Drops the notices from the setup clicks, so that the counts and positions below belong to
    // the clicked option alone.
    world.dialogs.shown.clear();
    state.field(c.option).userClick();
    // The label must stay visible exactly when the case has no message: nullptr expects true, a
    // text expects false.
    EXPECT_EQ(state.CaptureAllLabel.visible(), c.message == nullptr) << c.option;
    if (c.message) {
      // Two dialogs in a fixed order: the capture message first, at index 0, then the usual notice
      // at index 1.
      ASSERT_EQ(world.dialogs.shown.size(), 2u) << c.option;
      EXPECT_EQ(world.dialogs.shown[0].prompt, c.message);
      EXPECT_EQ(world.dialogs.shown[0].title, "");
      EXPECT_EQ(world.dialogs.shown[1].title, kNoticeTitle) << "the map program's notice follows";
      EXPECT_TRUE(state.captureallOFF.checked());
    }
    // Brings every case back to capture off, including the four that leave it on.
    state.captureallOFF.userClick();
  }
}

TEST_F(PostingTest, NoticesWaitForAVisibleWindowAndTheEndOfLoadingButTheCaptureMessageDoesNot) {
  // With the main window hidden, the option is still clicked, but its notice must not appear.
  state.Form1.setVisible(false);
  state.Option1ImportSA.userClick();
  EXPECT_TRUE(world.dialogs.shown.empty());
  state.Form1.setVisible(true);
  state.captureallON.userClick();
  world.dialogs.shown.clear();
  // The earlier clicks may have written the config file. It is removed here so that its absence at
  // the end shows that the click during loading saved nothing.
  world.dir.removeIfExists(kConfigFileName);
  state.setSettingsLoading(true);
  state.Option6ImportNatGeoTOPO.userClick();
  // Exactly one dialog: the capture message comes even while settings load, and the map program's
  // notice, which would be the second, is held back.
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_NE(world.dialogs.shown[0].prompt.find("CAPTURE ALL HAS BEEN TURNED OFF"), std::string::npos);
  EXPECT_FALSE(world.hasFile(kConfigFileName)) << "nothing is saved while loading";
}

TEST_F(PostingTest, ChoosingTheSameMapProgramAgainResetsItsChoicesAndNoticeAgain) {
  state.Option2ImportMapTech.userClick();
  state.OptionMapPostbyTRACK.userClick();
  // The MapTech choice leaves this mark off, so the click turns it on. The second choice of
  // MapTech then has something to reset.
  state.menucreatestreetatlasfiles.userClick();
  state.Option2ImportMapTech.userClick();
  EXPECT_EQ(selected(state), "OptionMapPostbyTRACKwLines");
  EXPECT_FALSE(state.menucreatestreetatlasfiles.checked());
  // One notice for each click on the option; the format and the menu mark add none.
  EXPECT_EQ(world.dialogs.shown.size(), 2u);
}

// The live KML feeds a map the operator chose apart from the map program posted to: neither a
// map program's choice nor the menu's All ON / All OFF switches it, on or off.
TEST_F(PostingTest, TheGpxAndKmlMarkIsLeftToTheOperator) {
  // Both starting values are tried, since a handler that forced the mark on would go unnoticed
  // with true alone. The order matters too: the last pass leaves the mark off, and the click after
  // the loop expects to turn it on.
  for (const bool on : {true, false}) {
    state.menucreatemapfilegpxkml.setChecked(on);
    for (const ChoiceCase& c : kChoices) {
      state.field(c.option).userClick();
      EXPECT_EQ(state.menucreatemapfilegpxkml.checked(), on) << c.option;
    }
    for (const char* menu : {"menuspeedup", "menumapsallON"}) {
      state.field(menu).userClick();
      EXPECT_EQ(state.menucreatemapfilegpxkml.checked(), on) << menu;
    }
  }
  state.menucreatemapfilegpxkml.userClick();
  EXPECT_TRUE(state.menucreatemapfilegpxkml.checked()) << "its own menu entry turns it over";
}

// One display format and what its click must set. An empty path here means left alone, unlike in
// ChoiceCase, where it means an empty path.
struct FormatCase {
  const char* format;
  bool tacticalEnabled;
  const char* maptechPath;  // "" unchanged
  const char* streetAtlasPath;
  const char* topoPath;
  int frameHeight;
};

TEST_F(PostingTest, EachDisplayFormatSetsItsDataFilesAndTheFrame) {
  const FormatCase cases[] = {
      {"OptionMapPostbyTRACK", true, "pinplot.mxf", "", "pinplotNGTOPO.txt", 2775},
      {"OptionMapPostbyTRACKwLines", true, "pinplot.rxf", "", "", 2775},
      {"OptionMapPostOnlyCurrent", true, "", "", "pinplotNGTOPOnow.txt", 2775},
      {"OptionMapPostOnlyCurrentWithCallsigns", false, "", "pinplotSA5now.txt", "pinplotNGTOPOnowCall.txt", 2775},
      {"OptionMapPostOTHER", true, "", "", "", 1575},
  };
  for (const FormatCase& c : cases) {
    // A marker value in all three paths tells a path the format left alone from one it cleared.
    // For OptionMapPostOnlyCurrent only the TOPO! path changes, and the other two must still read
    // /chosen/file.
    state.importpathmaptech = state.importpathstreetatlas = state.importpathnatgeotopo = "/chosen/file";
    // Starts from the opposite of the expected state, so the check passes only if the click really
    // switched the box. The zero height below serves the same purpose.
    state.CheckMapTacticalNames.setEnabled(!c.tacticalEnabled);
    state.FrameMapPostOptions.setHeight(0);
    state.field(c.format).userClick();
    auto path = [&](const char* file) { return *file ? work(file) : std::string("/chosen/file"); };
    EXPECT_EQ(state.importpathmaptech, path(c.maptechPath)) << c.format;
    EXPECT_EQ(state.importpathstreetatlas, path(c.streetAtlasPath)) << c.format;
    EXPECT_EQ(state.importpathnatgeotopo, path(c.topoPath)) << c.format;
    EXPECT_EQ(state.CheckMapTacticalNames.enabled(), c.tacticalEnabled) << c.format;
    EXPECT_EQ(state.FrameMapPostOptions.height(), c.frameHeight) << c.format;
  }
}

TEST_F(PostingTest, WithStreetAtlasOnlyTheCallsignAndOtherFormatsCanBeSelected) {
  state.Option1ImportSA.userClick();
  EXPECT_EQ(flags(state, kFormats, isEnabled), "00011");
  // OTHER is one of the two formats Street Atlas allows. Selecting it must not open up the other
  // three.
  state.OptionMapPostOTHER.userClick();
  EXPECT_EQ(flags(state, kFormats, isEnabled), "00011") << "enabling follows the map program";
  EXPECT_EQ(selected(state), "OptionMapPostOTHER");
}

TEST_F(PostingTest, MapProgramsWithoutAFormatTableLeaveTheFormatsAsTheyAre) {
  // One format is disabled by hand, giving "01111". A function that enabled everything or disabled
  // everything would both break that pattern.
  state.OptionMapPostbyTRACK.setEnabled(false);
  for (const char* maptype : {"", "DelormeTOPOusa", "NONE"}) {
    state.maptype = maptype;
    // Called directly, after setting maptype by hand, so that no option handler has changed the
    // formats beforehand.
    selectmapdatadisplaytype(ctx);
    EXPECT_EQ(flags(state, kFormats, isEnabled), "01111") << maptype;
  }
}

TEST_F(PostingTest, TheTopoCallsignFileBringsTheLabelLengthNotice) {
  state.Option6ImportNatGeoTOPO.userClick();
  // Choosing the option showed its own notice; without this the count below would be 2.
  world.dialogs.shown.clear();
  // Odd capitals on purpose of the check: the file name has to match without regard to case.
  state.File1.setFileName("PINPLOTNGTOPOnowcall.TXT");
  selectmapdatadisplaytype(ctx);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  const MessageBox& notice = world.dialogs.shown[0];
  EXPECT_EQ(notice.title, "TOPO! *CALLSIGN* MAP LABEL LENGTHS");
  EXPECT_EQ(notice.icon, MessageIcon::Exclamation);
  EXPECT_EQ(notice.prompt,
            "NOTICE: You have selected the *CALLSIGN* file for posting to TOPO!....\r\r"
            "YOU MUST CHANGE THE WAYPOINT NAME LENGTH LIMIT IN TOPO! TO 10 instead of the default 6 or it will "
            "fail.\r\r"
            "To do this look under TOPO's Menu for:\r\r"
            "( PREFERENCES -> GPS SETTINGS -> Max #Characters for WAYPOINT NAME ) ");
  state.File1.setFileName("pinplotNGTOPOnow.txt");
  selectmapdatadisplaytype(ctx);
  // Still 1: the file without callsigns brings no further notice.
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
}

TEST_F(PostingTest, FileCreationMenuEntriesSwitchTheirMarksAndSave) {
  // The rows form one sequence, each starting from the marks the row before left. Street Atlas
  // appears twice to show the toggle: "00001" becomes "10001", and two rows later "10011" becomes
  // "00011". The order of the rows therefore cannot be changed without working out the strings
  // again.
  const struct {
    const char* entry;
    const char* marks;
  } steps[] = {
      {"menuspeedup", "00000"},
      {"menucreatenatgeotopoNowCallfile", "00001"},
      {"menucreatestreetatlasfiles", "10001"},
      {"menucreateozifiles", "10011"},
      {"menucreatestreetatlasfiles", "00011"},
      {"menumapsallON", "11111"},
      {"menucreatemaptechfiles", "10111"},
      {"menucreatenatgeotopofiles", "10011"},
  };
  for (const auto& step : steps) {
    // Empties the config file before each click, so that any content found afterwards was saved by
    // that click and not by an earlier one.
    world.writeFile(kConfigFileName, "");
    state.field(step.entry).userClick();
    EXPECT_EQ(flags(state, kMarks, isChecked), step.marks) << step.entry;
    EXPECT_NE(world.file(kConfigFileName), "") << step.entry;
  }
}

TEST_F(PostingTest, TheDuplicateGuardTogglesWithoutSaving) {
  // The guard starts checked, so the first click turns it off and the second on again. Neither may
  // create the config file.
  state.preventdupes.userClick();
  EXPECT_FALSE(state.preventdupes.checked());
  state.preventdupes.userClick();
  EXPECT_TRUE(state.preventdupes.checked());
  EXPECT_FALSE(world.hasFile(kConfigFileName));
}

TEST_F(PostingTest, TrackOnlyMovingShowsItsLabelAndSaves) {
  state.CheckTrackOnlyMoving.userClick();
  EXPECT_TRUE(state.LabelTrackMovingON.visible());
  // The search text includes the closing CR LF, so a value such as 10 would not pass as 1.
  EXPECT_NE(world.file(kConfigFileName).find("\"TRACKMOVING\",1\r\n"), std::string::npos);
  state.CheckTrackOnlyMoving.userClick();
  EXPECT_FALSE(state.LabelTrackMovingON.visible());
  state.ODFcheckbox.userClick();
  EXPECT_NE(world.file(kConfigFileName).find("\"ODFSPOTFIRESCREATEFILE\",1\r\n"), std::string::npos);
}

TEST_F(PostingTest, TheTacticalNameNoticeIsGivenOnceARunWhenTheBoxIsTicked) {
  const std::string notice =
      "You have chosen to use TACTICAL NAMES for your maps.\r"
      " It is important that you know the naming limitations of your map programs when using this option.\r"
      "Some mapping programs may have limits on name length, Charactures used, or other limitations.\r"
      "Your tactical names must fit within those limits, as Pinplot does not check for valid naming.";
  Field& box = state.CheckMapTacticalNames;
  box.setEnabled(false);
  // Set from code while the box is disabled. The tick is taken back before the box is enabled, so
  // the clicks below start from an empty box.
  box.setValue(1);  // a disabled box (capture-all) gives no notice
  box.setValue(0);
  box.setEnabled(true);
  // Three clicks go on, off, on. The box is ticked twice but only one notice may appear, and the
  // odd number leaves it ticked for the saved value of 1 checked at the end.
  box.userClick();
  box.userClick();
  box.userClick();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, notice);
  EXPECT_EQ(world.dialogs.shown[0].title, "TACTICAL NAME NOTICE");
  EXPECT_NE(world.file(kConfigFileName).find("\"MAPBYTACTICAL\",1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pinplot
