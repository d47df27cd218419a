/*
 * Checks how the operator chooses the file that a post imports, and what follows from that choice.
 * A menu entry or button opens the file selection with a pattern suited to the map program; a
 * double-click or SAVE then stores the selected file as that program's import path, while a
 * MapTech path can also be typed into a prompt. For MapTech the path's extension and the import
 * style together give the import command. The table-driven tests run their cases in one world, so
 * each round first puts back the state that the previous one changed.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/text.h"
#include "config/settings.h"
#include "posting/posting.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

namespace pinplot {
namespace {

// The handlers are installed in the constructor, so simulated clicks reach the real code from the
// first line of a test. The settings saver is among them because some tests read the configuration
// file that a change writes, or check that none was written.
class ImportFileTest : public testing::WorldTest {
 protected:
  ImportFileTest() {
    installTrackingHandlers(ctx);
    installPostingHandlers(ctx);
    installSettingsSaver(ctx);
  }
  // Joined as plain text, since the result is compared with path strings the program keeps.
  std::string work(const std::string& name) const { return world.root.string() + "/" + name; }
};

struct CommandCase {
  const char* path;
  const char* style;
  const char* command;  // "%prev": left as it was
  bool errorRecorded;
};

TEST_F(ImportFileTest, TheImportCommandFollowsTheFileNamesExtensionAndTheStyle) {
  const CommandCase cases[] = {
      {"/maps/pinplot.mxf", "PROimport", "%fmm", false},
      {"/maps/pinplot.RXF", "PROimport", "%fmr", false},
      {"/maps/pinplot.RXF", "Stdimport", "%ri", false},
      {"/maps/pinplot.txf", "stdIMPORT", "%ti", false},
      {"C:\\maps\\pinplot.txf", "PROimport", "%fmt", false},
      // A full stop in a folder name says nothing about the file.
      {"my.maps/pinplot.mxf", "Stdimport", "%mi", false},
      {"/home/op/.local/share/pinplot/pinplot.rxf", "PROimport", "%fmr", false},
      {"/maps/pinplot.rxf.bak", "PROimport", "%prev", false},
      {"/maps/pinplot.xyz", "PROimport", "%prev", false},
      {"/maps/pinplot.mxf", "", "%prev", false},
      {"", "PROimport", "%prev", false},
      // A file name without a full stop fails the step: recorded, the command kept.
      {"/tmp/my.maps/track", "Stdimport", "%prev", true},
  };
  for (const CommandCase& c : cases) {
    // Removed for each case, so an error found below was recorded by this case.
    world.dir.removeIfExists("pinplot.err");
    state.importpathmaptech = c.path;
    state.importstyle = c.style;
    // No real command looks like this, so finding it afterwards proves that the step left the
    // command alone.
    state.importcommand = "%prev";
    checkimportfilename(ctx);
    EXPECT_EQ(state.importcommand, c.command) << c.path << " " << c.style;
    EXPECT_EQ(state.PGMmessage.text(), "CheckingImportFilename");
    const std::string errors = world.file("pinplot.err");
    // Comparing two truth values also catches an error recorded where none is expected.
    EXPECT_EQ(errors.find(" in SUB CHECKIMPORTFILENAME ") != std::string::npos, c.errorRecorded) << c.path;
  }
}

// The result keeps its full stop and its case, and starts at the last full stop of the file name.
// A backslash ends a folder name just as a slash does, so "C:\a.b\c" has no extension.
TEST(ImportFileExtension, IsTheFileNamesOwn) {
  EXPECT_EQ(importFileExtension("/a.b/c.RXF"), ".RXF");
  EXPECT_EQ(importFileExtension("C:\\a.b\\c"), "");
  EXPECT_EQ(importFileExtension("pinplot.sa5.txt"), ".txt");
  EXPECT_EQ(importFileExtension(""), "");
}

struct FilterCase {
  const char* maptype;
  // Name of the control to click, looked up through state.field.
  const char* opener;
  const char* pattern;
};

// "?xf" covers mxf, rxf and txf. The menu entry autoimportbrowse lists everything whatever the map
// program is. In the OziLive row the button opens the selection but leaves the pattern as it was,
// which the placeholder "previous" shows.
TEST_F(ImportFileTest, TheMenuListsEveryFileAndEachMapProgramsButtonOnlyItsOwn) {
  const FilterCase cases[] = {
      {"streetatlas50", "changeimportSA", "pinplotSA*.txt"},
      {"NatGeoTOPO", "changeimportNGTOPO", "pinplotNGTOPO*.txt"},
      {"maptechSTD", "changeimport", "pinplot*.?xf"},
      {"maptechPRO", "changeimport", "pinplot*.?xf"},
      {"OtherMaps", "changeimport", "*.*"},
      {"OziLive", "changeimport", "previous"},
      {"streetatlas50", "autoimportbrowse", "*.*"},
      {"maptechSTD", "autoimportbrowse", "*.*"},
  };
  for (const FilterCase& c : cases) {
    state.maptype = c.maptype;
    takeSettingsAsSaved(ctx);  // as a start-up with this map program leaves it
    state.File1.setPattern("previous");
    state.FrameFileSelection.setVisible(false);
    // Without this, a configuration file from an earlier round would fail the check that opening
    // the selection saves nothing.
    world.dir.removeIfExists(kConfigFileName);
    state.field(c.opener).userClick();
    EXPECT_EQ(state.File1.pattern(), c.pattern) << c.maptype << " " << c.opener;
    EXPECT_TRUE(state.FrameFileSelection.visible());
    EXPECT_FALSE(world.hasFile(kConfigFileName)) << "opening the file selection changes no saved setting";
  }
  EXPECT_EQ(state.Dir1.path(), world.root.string()) << "the lists open on the working directory";
  EXPECT_EQ(state.File1.path(), world.root.string());
}

TEST_F(ImportFileTest, TheFileListFollowsTheFolderList) {
  std::filesystem::create_directory(world.root / "archive");
  state.autoimportbrowse.userClick();
  // Only the folder list is moved; the file list has to follow by itself.
  state.Dir1.setPath(work("archive"));
  EXPECT_EQ(state.File1.path(), work("archive"));
}

struct ChoiceCase {
  const char* maptype;
  const char* file;
  const char* maptechPath;  // "" unchanged
  const char* streetAtlasPath;
  const char* topoPath;
  // For a MapTech choice, the command expected from the chosen file's extension and the style.
  const char* importcommand;  // nullptr: not a MapTech choice
};

// A chosen file goes into one path at most, picked by the map program. With DelormeTOPOusa,
// OziLive and OtherMaps no path changes, yet the option still moves to OTHER and the selection
// closes.
TEST_F(ImportFileTest, AChosenFileBecomesTheImportFileOfTheMapProgram) {
  std::filesystem::create_directory(world.root / "archive.d");
  const ChoiceCase cases[] = {
      {"streetatlas50", "pinplotSA5.txt", "", "pinplotSA5.txt", "", nullptr},
      {"NatGeoTOPO", "pinplotNGTOPO.txt", "", "", "pinplotNGTOPO.txt", nullptr},
      {"maptechSTD", "pinplot.txf", "pinplot.txf", "", "", "%ti"},
      {"maptechPRO", "archive.d/pinplot.rxf", "archive.d/pinplot.rxf", "", "", "%fmr"},
      {"DelormeTOPOusa", "pinplot.mxf", "", "", "", nullptr},
      {"OziLive", "pinplot.mxf", "", "", "", nullptr},
      {"OtherMaps", "pinplot.mxf", "", "", "", nullptr},
  };
  for (const ChoiceCase& c : cases) {
    const std::filesystem::path file = std::filesystem::path(c.file);
    world.writeFile(c.file, "x\r\n");
    // Starts from a different option, so that OTHER being set below is the work of the choice.
    state.OptionMapPostbyTRACK.setValue(1);
    // All three get the same marker, so a path written for the wrong map program shows up.
    state.importpathmaptech = state.importpathstreetatlas = state.importpathnatgeotopo = "/before";
    state.maptype = c.maptype;
    state.importstyle = iequals(c.maptype, "maptechPRO") ? "PROimport" : "Stdimport";
    state.changeimport.userClick();
    // The file list takes a bare file name, so a file in a subfolder is reached by moving the
    // folder list first: "archive.d/pinplot.rxf" becomes folder archive.d and name pinplot.rxf.
    if (file.has_parent_path()) state.Dir1.setPath((world.root / file.parent_path()).string());
    state.File1.setFileName(file.filename().string());
    state.File1.userDblClick();
    // An empty table entry means the path must still be the marker set above.
    auto path = [&](const char* name) { return *name ? work(name) : std::string("/before"); };
    SCOPED_TRACE(c.maptype);
    EXPECT_EQ(state.OptionMapPostOTHER.value(), 1);
    EXPECT_EQ(state.importpathmaptech, path(c.maptechPath));
    EXPECT_EQ(state.importpathstreetatlas, path(c.streetAtlasPath));
    EXPECT_EQ(state.importpathnatgeotopo, path(c.topoPath));
    EXPECT_FALSE(state.FrameFileSelection.visible());
    if (c.importcommand) {
      EXPECT_EQ(state.importcommand, c.importcommand) << "the MapTech command follows the file";
    }
    // The next case names its file relative to the working directory, so the folder list has to
    // return there.
    state.Dir1.setPath(world.root.string());
  }
}

TEST_F(ImportFileTest, SavingWithoutASelectedFileWarnsAndKeepsTheFrameOpen) {
  state.maptype = "maptechSTD";
  state.importpathmaptech = "/before.mxf";
  state.autoimportbrowse.userClick();
  // Leaves only the message boxes that SAVE itself shows to be counted.
  world.dialogs.shown.clear();
  state.Commandyesbrowseimportpath.userClick();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "NO VALID IMPORT FILE PATH SPECIFIED!\rImport may not function properly.\r"
            "Make sure you highlight one of the (pinplotSA5*.txt) files before choosing SAVE.");
  EXPECT_EQ(world.dialogs.shown[0].icon, MessageIcon::Exclamation);
  EXPECT_TRUE(state.FrameFileSelection.visible());
  EXPECT_EQ(state.OptionMapPostOTHER.value(), 0);
  EXPECT_EQ(state.importpathmaptech, "/before.mxf");
}

// The file disappears while it is selected. Opening the selection again must drop the name, or
// SAVE could store a path to a file that no longer exists.
TEST_F(ImportFileTest, ASelectedFileThatIsNoLongerListedIsLetGo) {
  world.writeFile("pinplot.mxf", "x\r\n");
  state.autoimportbrowse.userClick();
  state.File1.setFileName("pinplot.mxf");
  world.dir.remove("pinplot.mxf");
  state.autoimportbrowse.userClick();
  EXPECT_EQ(state.File1.fileName(), "");
}

// Cancelling discards the selected name but does not undo the pattern that opening the selection
// set.
TEST_F(ImportFileTest, CancellingHidesTheFrameAndChangesNothingElse) {
  state.maptype = "maptechSTD";
  state.importpathmaptech = "/before.mxf";
  state.changeimport.userClick();
  world.writeFile("pinplot.rxf", "x\r\n");
  state.File1.setFileName("pinplot.rxf");
  state.Commandcancelbrowseimportpath.userClick();
  EXPECT_FALSE(state.FrameFileSelection.visible());
  EXPECT_EQ(state.importpathmaptech, "/before.mxf");
  EXPECT_EQ(state.File1.pattern(), "pinplot*.?xf");
  EXPECT_EQ(state.OptionMapPostOTHER.value(), 0);
}

TEST_F(ImportFileTest, ATypedMapTechPathIsTakenAsTyped) {
  // Taken as the answer to the prompt that autoimportpath opens.
  world.dialogs.inputAnswers = {"/home/op/.maps/track.TXF"};
  state.importstyle = "PROimport";
  state.importpathmaptech = "";
  state.autoimportpath.userClick();
  EXPECT_EQ(world.sound.beeps, 1);
  ASSERT_EQ(world.dialogs.inputPrompts.size(), 1u);
  EXPECT_EQ(world.dialogs.inputPrompts[0],
            "Enter the full path & filename of the\rpinplot file you want imported. (mxf, rxf, txf)\r"
            "(current/default path shown)");
  EXPECT_EQ(world.dialogs.inputTitles[0], "PINPLOT - Set IMPORT PATH");
  EXPECT_EQ(world.dialogs.inputDefaults[0], work("pinplot.mxf")) << "an empty path starts from the default file";
  EXPECT_EQ(state.importpathmaptech, "/home/op/.maps/track.TXF");
  // The command is worked out again from the typed path: .TXF with PROimport gives "%fmt".
  EXPECT_EQ(state.importcommand, "%fmt");
  // Searching with the line ends on both sides shows that the path is saved whole, on a line of
  // its own.
  EXPECT_NE(world.file(kConfigFileName).find("\r\n/home/op/.maps/track.TXF\r\n"), std::string::npos);
}

TEST_F(ImportFileTest, AnEmptyTypedPathKeepsThePreviousOne) {
  // With the sound off the prompt must open without the beep that the previous test counts.
  state.soundon.setValue(0);
  world.dialogs.inputAnswers = {""};
  state.autoimportpath.userClick();
  EXPECT_EQ(world.sound.beeps, 0);
  EXPECT_EQ(state.importpathmaptech, work("pinplot.mxf")) << "an empty path starts from the default file";
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "IMPORT FILE NOT CHANGED.\rPrevious path retained.");
  EXPECT_EQ(world.dialogs.shown[0].icon, MessageIcon::Exclamation);
  // There was no path before: the default file the prompt showed is the one kept, and saved.
  EXPECT_NE(world.file(kConfigFileName).find("\"IMPORTPATHMAPTECH\",\"" + work("pinplot.mxf") + "\"\r\n"),
            std::string::npos);
}

// The second click finds the file already there, leaves its content as it was and shows a
// different message, so two clicks give two boxes with different texts.
TEST_F(ImportFileTest, TheSampleTopoFileIsCreatedOnceAndNeverOverwritten) {
  state.CreateBogusNGTOPOnowFile.userClick();
  const std::string sample =
      "45.52345, -122.67648, BOGUS, 9/09/99 0000, This is a Sample file for TOPO! config. N8ZZK\r\n";
  EXPECT_EQ(world.file("pinplotNGTOPO.txt"), sample);
  state.CreateBogusNGTOPOnowFile.userClick();
  EXPECT_EQ(world.file("pinplotNGTOPO.txt"), sample);
  // Both messages name the file by its full path, so the line is built once for the two
  // comparisons.
  const std::string fileLine = "The filename is: " + work("pinplotNGTOPO.txt");
  ASSERT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "A SAMPLE file has been created for the TOPO! Import Wizard.\r\r" + fileLine +
                "\rand can be opened with the TOPO import wizard.\r\r"
                "Make sure you choose to Delete this file from the Pinplot screen once TOPO is configured");
  EXPECT_EQ(world.dialogs.shown[1].prompt,
            "A Nat.Geo.TOPO! file already exists and can be used for the TOPO! Import Wizard configuration.\r\r" +
                fileLine + "\rand can be opened with the TOPO import wizard.");
}

}  // namespace
}  // namespace pinplot
