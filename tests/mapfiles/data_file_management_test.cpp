/*
 * Drives the view, delete and fresh-start buttons through simulated clicks and checks the files,
 * message boxes and program starts that follow. The fixture installs the handlers, and the tests
 * create files, queue the answers for coming questions and click. Message boxes and launches are
 * recorded by the test world, so a test can check both what was asked and that nothing else
 * happened. Deletion depends on a Yes in each case, and the tests list the files that must survive
 * as well as those that must go.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapfiles/archives.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

class DataFileManagementTest : public WorldTest {
 protected:
  // The handlers must be installed before a test clicks, since userClick reaches the code under
  // test only through them.
  void SetUp() override { installDataFileManagementHandlers(ctx); }
  // The parent directory is created first so that names such as "data/pinplot01.MXF" work. The
  // content is a bare "x" because these tests look only at whether a file exists.
  void write(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::filesystem::create_directories((world.root / name).parent_path());
      world.writeFile(name, "x");
    }
  }
};

TEST_F(DataFileManagementTest, ViewOpensTheFileInTheEditorWithItsNameAsTheOnlyArgument) {
  state.texteditor = "mousepad";
  // The file is in upper case while the editor is handed "pinplot.mxf", so the check for the file
  // has to ignore case.
  write({"PINPLOT.MXF"});
  state.viewmxf.userClick();
  ASSERT_EQ(world.launcher.starts.size(), 1u);
  EXPECT_EQ(world.launcher.starts[0].program, "mousepad");
  EXPECT_EQ(world.launcher.starts[0].arguments, std::vector<std::string>{"pinplot.mxf"});
  EXPECT_EQ(world.launcher.starts[0].directory, world.dir.rootText());
  EXPECT_TRUE(world.dialogs.shown.empty());
}

TEST_F(DataFileManagementTest, ViewOfAMissingFileSaysSoAndStartsNothing) {
  struct Case {
    // A reference, so that the click goes to the control the handlers were installed on and not to
    // a copy.
    Field& control;
    const char* message;
  } cases[] = {{state.viewmxfhistory, "PINPLOThistory.MXF file does not exist."},
               {state.viewplt8, "PINPLOTID8.PLT file does not exist."},
               {state.Command1, "PINPLOTSA5.TXT file does not exist."},
               {state.viewgpx, "PINPLOT.GPX file does not exist."},
               {state.viewkml, "PINPLOT.KML file does not exist."}};
  for (const Case& c : cases) {
    // Boxes from the previous control are dropped so that the count of one applies to this click.
    // The launcher is not cleared, so the check after the loop covers all five controls.
    world.dialogs.shown.clear();
    c.control.userClick();
    ASSERT_EQ(world.dialogs.shown.size(), 1u);
    EXPECT_EQ(world.dialogs.shown[0].prompt, c.message);
  }
  EXPECT_TRUE(world.launcher.starts.empty());
}

TEST_F(DataFileManagementTest, EditorDefaultsToTheFirstDesktopEditorOnThePath) {
  EXPECT_EQ(defaultTextEditor(world.launcher), "xdg-open");
  // The expected choice is mousepad although geany is listed first: the order of preference
  // belongs to defaultTextEditor, not to this list.
  world.launcher.programsOnPath = {"geany", "mousepad"};
  EXPECT_EQ(defaultTextEditor(world.launcher), "mousepad");
  write({"pinplot.txf"});
  // This test sets no editor in the state, so the view button has to fall back on the same
  // default.
  state.viewtxf.userClick();
  EXPECT_EQ(world.launcher.starts.at(0).program, "mousepad");
}

TEST_F(DataFileManagementTest, EditorThatCannotStartSaysWhy) {
  state.texteditor = "noeditor";
  world.launcher.reason = "No such file or directory";
  write({"pinplot.wpt"});
  state.viewwpt.userClick();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "The text editor noeditor could not be started: No such file or directory");
}

TEST_F(DataFileManagementTest, ImportFileViewWithNoFileChosenOpensTheSelection) {
  int selections = 0;
  // Counts the clicks that the view handler passes on to the selection button after its message.
  state.changeimportSA.on(Event::Click, [&] { ++selections; });
  state.ViewSA.userClick();
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "A Street Atlas file has not been selected for import");
  EXPECT_EQ(selections, 1);
  // Now a file is chosen but does not exist, which gives the other message, quoting the path as it
  // was entered.
  state.importpathnatgeotopo = "gone.txt";
  state.ViewNGTOPO.userClick();
  EXPECT_EQ(world.dialogs.shown.back().prompt, "gone.txt file does not exist.");
}

TEST_F(DataFileManagementTest, DeleteOnlyAfterYes) {
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes}) {
    // Written again on each pass, so every answer meets an existing file. Yes comes last because
    // it is the one that removes it.
    write({"pinplot.mxf"});
    world.dialogs.answers = {answer};
    state.deleteMXF.userClick();
    EXPECT_EQ(world.hasFile("pinplot.mxf"), answer != MessageAnswer::Yes) << static_cast<int>(answer);
  }
  const MessageBox& asked = world.dialogs.shown.back();
  EXPECT_EQ(asked.prompt, "Are you sure you want to DELETE the MARKER data file?");
  EXPECT_EQ(asked.buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(asked.icon, MessageIcon::Exclamation);
  // The third of Yes, No and Cancel is Cancel, so accepting the default deletes nothing.
  EXPECT_EQ(asked.defaultButton, 3);
}

TEST_F(DataFileManagementTest, ClosedQuestionDeletesNothingAndMissingFileShowsNothing) {
  write({"pinplot.rxf"});
  state.deleteRXF.userClick();  // no answer given: the default button, Cancel
  EXPECT_TRUE(world.hasFile("pinplot.rxf"));
  // Here the answer is Yes but pinplot.txf was never written. The question still appears, and no
  // further box reports the missing file.
  world.dialogs.answers = {MessageAnswer::Yes};
  state.deleteTXF.userClick();
  EXPECT_EQ(world.dialogs.shown.size(), 2u) << "only the two questions";
}

TEST_F(DataFileManagementTest, DeleteAllAsksSevenQuestionsAndDeletesOnlyWhatWasAnsweredYes) {
  write({"pinplot.rxf", "pinplot.txf", "pinplot.mxf", "pinplot.wpt", "pinplotID1.plt", "pinplotNGTOPO.txt",
         "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt", "pinplotNGTOPOnowCall.tmp", "pinplothistory.mxf",
         "pinplot.gpx", "pinplotGPX.tmp", "pinplot.kml", "pinplotKML.tmp", "pinplot-live.kml"});
  // The answers are used in the order of the questions. The fifth, for the tracks, is No and keeps
  // pinplotID1.plt; the sixth and seventh are Yes and remove the pinplotNGTOPO files and the GPX
  // and KML files with their .tmp and live companions.
  world.dialogs.answers = {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::No, MessageAnswer::No,
                           MessageAnswer::No, MessageAnswer::Yes,    MessageAnswer::Yes};
  state.deletealldatafiles.userClick();
  // An assertion that ends the test, because the lines below index into the list of boxes.
  ASSERT_EQ(world.dialogs.shown.size(), 7u);
  EXPECT_EQ(world.dialogs.shown[4].prompt, "Are you sure you want to DELETE *all* the OZI Track data files?");
  EXPECT_EQ(world.dialogs.shown[6].prompt, "Are you sure you want to DELETE the GPX and KML data files?");
  for (const char* kept : {"pinplot.rxf", "pinplot.txf", "pinplot.mxf", "pinplot.wpt", "pinplotID1.plt", "pinplothistory.mxf"})
    EXPECT_TRUE(world.hasFile(kept)) << kept;
  for (const char* gone : {"pinplotNGTOPO.txt", "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt", "pinplotNGTOPOnowCall.tmp",
                           "pinplot.gpx", "pinplotGPX.tmp", "pinplot.kml", "pinplotKML.tmp", "pinplot-live.kml"})
    EXPECT_FALSE(world.hasFile(gone)) << gone;
}

TEST_F(DataFileManagementTest, TrackPatternMatchesWithoutRegardToCase) {
  // The last two names mark the limits of the pattern: other.plt has the extension without the
  // prefix, pinplot.wpt the prefix without the extension.
  write({"pinplotID1.plt", "PINPLOTID2.PLT", "other.plt", "pinplot.wpt"});
  world.dialogs.answers = {MessageAnswer::Yes};
  state.deletePLTs.userClick();
  EXPECT_FALSE(world.hasFile("pinplotID1.plt"));
  EXPECT_FALSE(world.hasFile("PINPLOTID2.PLT"));
  EXPECT_TRUE(world.hasFile("other.plt"));
  EXPECT_TRUE(world.hasFile("pinplot.wpt"));
}

// pinplot.imp is the operator's own recorded capture, which the program never writes: it stays.
TEST_F(DataFileManagementTest, FreshStartRemovesDataAndArchivesButKeepsSettingsErrorsAndTheImportFile) {
  write({"data/pinplot01.MXF", "data/pinplot01.TXF", "data/pinplot01.WPT", "pinplothistory.mxf", "pinplot.mxf",
         "pinplotID3.plt", "pinplotSA5now.txt", "pinplot.log", "pinplot.rrr", "pinplot.cfg", "pinplot.err",
         "pinplot.gpx", "pinplotGPX.tmp", "pinplot.kml", "pinplotKML.tmp", "pinplot-live.kml", "pinplot.imp"});
  world.dialogs.answers = {MessageAnswer::Yes};
  state.killeverything.userClick();
  for (const char* gone : {"data/pinplot01.MXF", "data/pinplot01.TXF", "data/pinplot01.WPT", "pinplothistory.mxf",
                           "pinplot.mxf", "pinplotID3.plt", "pinplotSA5now.txt", "pinplot.log", "pinplot.rrr",
                           "pinplot.gpx", "pinplotGPX.tmp", "pinplot.kml", "pinplotKML.tmp", "pinplot-live.kml"})
    EXPECT_FALSE(world.hasFile(gone)) << gone;
  // The data directory itself stays, although the archives inside it are deleted.
  for (const char* kept : {"pinplot.cfg", "pinplot.err", "pinplot.imp", "data"}) EXPECT_TRUE(world.hasFile(kept)) << kept;
  EXPECT_EQ(world.dialogs.shown.back().prompt, "You now have a FRESH START. ALL data and archive files are deleted");
}

TEST_F(DataFileManagementTest, FreshStartWithoutYesDeletesNothing) {
  write({"pinplot.mxf"});
  world.dialogs.answers = {MessageAnswer::No};
  state.killeverything.userClick();
  EXPECT_TRUE(world.hasFile("pinplot.mxf"));
  // Only the question was shown. The closing message about a fresh start appears after a Yes and
  // must not follow a No.
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace pinplot
