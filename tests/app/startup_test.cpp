/*
 * Runs the program's start-up, Form_Load, against a fake world of files, dialogs, serial port and
 * telnet, and checks what it leaves behind. The second argument is the command word: empty for a
 * plain start, "T" for telnet, "import" to replay pinplot.imp. Most tests write the files first,
 * queue dialog answers where a prompt is expected, call Form_Load and then look at the state, the
 * files and the dialogs shown. Tests of clicks or of replayed lines install the handlers before
 * that. Trimming the error file, the debug log switch and the two ways to exit are checked as
 * well.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "intake/line_intake.h"
#include "intake/telnet_client.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// Each line carries its number, counted from 1, so a test can tell from the first line left how
// many were cut.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Of 1500 lines, 500 to 1500 remain, which is 1001. With 1002 lines just the first goes, and files
// of 1001 or 3 lines stay whole.
TEST_F(WorldTest, ErrorFileIsCutToItsLast1001Lines) {
  const struct {
    int lines;
    int firstKept;
  } cases[] = {{1500, 500}, {1002, 2}, {1001, 1}, {3, 1}};
  for (const auto& c : cases) {
    world.writeFile("pinplot.err", numberedLines(c.lines));
    errorfileresize(ctx);
    const std::string kept = world.file("pinplot.err");
    EXPECT_EQ(kept.rfind("line " + std::to_string(c.firstKept) + "\r\n", 0), 0u) << c.lines;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), std::min(c.lines, 1001)) << c.lines;
    // No pinplot.rrr may be left beside the trimmed file.
    EXPECT_FALSE(world.hasFile("pinplot.rrr"));
  }
}

TEST_F(WorldTest, FirstStartWithoutAnErrorFileLeavesNoRecord) {
  // A missing error file is the normal case at a first start, so it must neither be created nor be
  // recorded as an error.
  errorfileresize(ctx);
  EXPECT_FALSE(world.hasFile("pinplot.err"));
  EXPECT_FALSE(world.hasFile("pinplot.rrr"));
}

TEST_F(WorldTest, StartWithoutSettingsKeepsTheInitialStateAndNamesTheDefaultImportFiles) {
  Form_Load(ctx, "");
  const std::string root = world.root.string();
  EXPECT_EQ(state.importpathmaptech, root + "/pinplot.mxf");
  EXPECT_EQ(state.importpathstreetatlas, root + "/pinplotSA5now.txt");
  EXPECT_EQ(state.importpathnatgeotopo, root + "/pinplotNGTOPO.txt");
  for (int n = 5; n <= 8; ++n) EXPECT_TRUE(state.slots[n].callsigntrack.enabled()) << n;
  EXPECT_EQ(state.overdue.text(), "60");
  EXPECT_FALSE(state.exportarchive.visible());
  EXPECT_TRUE(world.dialogs.shown.empty());
}

TEST_F(WorldTest, ArchiveButtonIsShownWhenMapTechDataExist) {
  world.writeFile("PINPLOT.MXF", "x\r\n");
  Form_Load(ctx, "");
  EXPECT_TRUE(state.exportarchive.visible()) << "the file is found whatever its letter case";
}

// A telnet start shows the telnet status and connects with the settings it has; run again
// while that attempt is under way (as the connect command does), it makes no second one.
TEST_F(WorldTest, TelnetStartShowsTheTelnetStatusAndConnectsOnce) {
  // The texts are collected as they change, because "TelnetConnecting" has already been replaced
  // by "TelnetConnect" when Form_Load returns.
  std::vector<std::string> statuses;
  state.observe([&](const Field& f, Attr a) {
    if (&f == &state.PGMmessage && a == Attr::Text) statuses.push_back(f.text());
  });
  state.telnetremotehost = "aprs.example.net";
  Form_Load(ctx, "T");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "TelnetConnecting"), statuses.end());
  EXPECT_EQ(state.PGMmessage.text(), "TelnetConnect");
  EXPECT_TRUE(state.TelnetActiveLabel.visible());
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Attempting Telnet connection.....");
  EXPECT_EQ(state.startmode, "NORELOAD");
  EXPECT_EQ(world.telnet.attempts, 1);
  EXPECT_EQ(world.telnet.host, "aprs.example.net");
  EXPECT_EQ(world.telnet.port, 14580);
  Form_Load(ctx, "t");
  // The attempt count stays at 1 because the first attempt, neither accepted nor refused here, is
  // still under way.
  EXPECT_EQ(world.telnet.attempts, 1);
  EXPECT_TRUE(world.telnet.attempting());
}

TEST_F(WorldTest, StartOpensTheConfiguredPortOrShowsItClosed) {
  // No port number has been set yet, so the serial port stays closed and the status line says so.
  Form_Load(ctx, "");
  EXPECT_FALSE(world.serial.isOpen());
  EXPECT_EQ(state.PGMmessage.text(), "<<< NOTICE >>> COM PORT CLOSED!!!");
  EXPECT_EQ(state.INcomport.toolTip().rfind("COM 1 = /dev/ttyUSB0", 0), 0u) << "the devices are named all the same";
  // The second start uses the same world; the port number is the only thing changed, so it alone
  // accounts for the opened port and the greeting sent.
  state.comportnumber = 2;
  Form_Load(ctx, "");
  EXPECT_TRUE(world.serial.isOpen());
  EXPECT_EQ(world.serial.openedPort, 2);
  EXPECT_EQ(world.serial.written, "PINPLOT is ONLINE\r");
  EXPECT_EQ(state.INcomport.caption(), "IN com port 2");
}

TEST_F(WorldTest, ImportReplaysEveryLineAsTelnetLinesThenSaysSoOnce) {
  installIntakeHandlers(ctx);
  state.debuglog.setVisible(true);  // shows exactly what reached the classifier
  // The three lines end in CR LF, in a lone LF and in nothing. In the log all three look alike, so
  // the kind of line end must not matter.
  world.writeFile("pinplot.imp", "N0CALL>APRS:>one\r\nKB7XYZ>APRS:>two\nlast-without-line-end");
  EXPECT_TRUE(Form_Load(ctx, "import"));
  EXPECT_EQ(world.file("pinplot.log"),
            "[import] N0CALL>APRS:>one\n\r\n[import] KB7XYZ>APRS:>two\n\r\n[import] last-without-line-end\n\r\n");
  // The last line has no callsign in front, so the one from the second line remains.
  EXPECT_EQ(state.callsign.text(), "KB7XYZ");
  EXPECT_EQ(state.incomingdata.backColor(), 0xFF80FFu);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "Pinplot has completed the import of the PINPLOT.IMP file.");
  EXPECT_EQ(world.dialogs.shown[0].title, "PINPLOT IMPORT NOTICE");
}

// The file is read a piece at a time: a line end split between two pieces is still one.
TEST_F(WorldTest, ImportFileLineEndsAreFoundAcrossTheReadPieces) {
  // 65535 characters and the CR make 65536 bytes, exactly one piece. What follows the CR, an LF,
  // other text or nothing, is first seen with the next read.
  const std::string first(65535, 'x');  // its CR is the last byte of the first 64 KB piece
  const struct {
    std::string content;
    std::string logged;
    const char* fault;
  } cases[] = {
      {first + "\r\nA>B:>next\r\n", "[import] " + first + "\n\r\n[import] A>B:>next\n\r\n", "CR LF split between pieces is one line end"},
      {first + "\rA>B:>next", "[import] " + first + "\n\r\n[import] A>B:>next\n\r\n", "a lone CR at the piece's end ends its line"},
      {first + "\r", "[import] " + first + "\n\r\n", "a CR as the file's last byte"},
  };
  installIntakeHandlers(ctx);
  state.debuglog.setVisible(true);
  for (const auto& c : cases) {
    // The log is added to line by line, so the previous case's text has to go before the next
    // comparison.
    std::filesystem::remove(world.root / "pinplot.log");
    world.writeFile("pinplot.imp", c.content);
    EXPECT_TRUE(Form_Load(ctx, "import")) << c.fault;
    EXPECT_EQ(world.file("pinplot.log"), c.logged) << c.fault;
  }
}

TEST_F(WorldTest, ImportWaitsWhileIntakeIsPausedInsteadOfDroppingLines) {
  installIntakeHandlers(ctx);
  state.debuglog.setVisible(true);
  world.writeFile("pinplot.imp", "A>B:>one\r\nA>B:>two\r\n");
  int pausedYields = 0;
  // The first yield after a line was logged pauses intake. The next yields are counted while it is
  // paused, and the third resumes it.
  world.pump.onYield = [&] {
    // Posting to the map pauses intake for a while during the replay.
    if (state.intakePaused() && ++pausedYields == 3) state.resumeIntake();
    // The count is no longer 0 after the resume, so intake is paused just once and the replay can
    // finish.
    if (pausedYields == 0 && !world.file("pinplot.log").empty()) state.pauseIntake();
  };
  Form_Load(ctx, "import");
  // Both lines appear once and in order: the pause neither lost the second nor repeated the first.
  EXPECT_EQ(world.file("pinplot.log"), "[import] A>B:>one\n\r\n[import] A>B:>two\n\r\n");
}

TEST_F(WorldTest, EmptyImportFileReplaysNothingAndSaysItIsComplete) {
  world.writeFile("pinplot.imp", "");
  // An empty file is a successful import of no lines, unlike a missing one: the result is true and
  // no error is recorded.
  EXPECT_TRUE(Form_Load(ctx, "import"));
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "Pinplot has completed the import of the PINPLOT.IMP file.");
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

TEST_F(WorldTest, ImportWhoseFileCannotBeReadRecordsItAndSaysWhy) {
  const struct {
    bool asDirectory;
    const char* record;
    const char* prompt;
  } cases[] = {
      {false, "ERROR  53File not found in SUB FORMLOAD ", "Pinplot could not read the PINPLOT.IMP file: File not found."},
      {true, " in SUB FORMLOAD ", "Pinplot could not read the PINPLOT.IMP file: "},
  };
  for (const auto& c : cases) {
    // A fresh world for each case, so that the error file and the list of dialogs start empty.
    testing::TestWorld fresh;
    // A directory of that name exists but cannot be read as a file. Its case leaves the reason
    // open, so just the start of the prompt is compared.
    if (c.asDirectory) std::filesystem::create_directory(fresh.root / "pinplot.imp");
    EXPECT_FALSE(Form_Load(fresh.ctx, "import")) << c.prompt;
    EXPECT_NE(fresh.file("pinplot.err").find(c.record), std::string::npos) << c.prompt;
    ASSERT_EQ(fresh.dialogs.shown.size(), 1u) << c.prompt;
    EXPECT_EQ(fresh.dialogs.shown[0].prompt.rfind(c.prompt, 0), 0u) << fresh.dialogs.shown[0].prompt;
    EXPECT_EQ(fresh.dialogs.shown[0].title, "PINPLOT IMPORT NOTICE");
  }
}

// A settings file of the given format version holding slot B's callsign, with no SOUND record.
std::string settingsFile(const std::string& version) {
  // The version is the second line, which the tests vary to pass or fail the format check. "CALL
  // ID-1" is slot 1's callsign, and K1ABC after it goes to slot 2.
  std::string text = "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n" + version +
                     "\r\n0\r\n/maps/pinplot.txf\r\nCALL ID-1\r\nK1ABC\r\n";
  return text;
}

TEST_F(WorldTest, StartWithSettingsReadsThemBeforeNamingTheDefaultImportFiles) {
  world.writeFile("PINPLOT.CFG", settingsFile("2.0"));
  Form_Load(ctx, "");
  EXPECT_EQ(state.slots[2].CallsignID.text(), "K1ABC");
  // The path from the file must survive: defaults fill in what the file left unset, such as the
  // Street Atlas path checked next. Naming the defaults first would not show this order.
  EXPECT_EQ(state.importpathmaptech, "/maps/pinplot.txf");
  EXPECT_EQ(state.importpathstreetatlas, world.root.string() + "/pinplotSA5now.txt");
  EXPECT_EQ(state.soundon.value(), 0) << "a file without a SOUND record switches the sound off";
  EXPECT_FALSE(state.openportcmd.visible());
  EXPECT_NE(world.file("PINPLOT.CFG").find("\r\nNEW_CONFIG_FORMAT_BELOW\r\n"), std::string::npos)
      << "the reading ends with the file written whole";
}

TEST_F(WorldTest, StartWithoutSettingsKeepsTheSoundOn) {
  Form_Load(ctx, "");
  // Together with the test above this tells two cases apart: no settings file leaves the sound on,
  // while a file without the record turns it off.
  EXPECT_EQ(state.soundon.value(), 1);
  EXPECT_FALSE(world.hasFile("pinplot.cfg"));
}

TEST_F(WorldTest, CancelAtTheFormatPromptEndsTheStartThere) {
  installIntakeHandlers(ctx);
  world.writeFile("pinplot.cfg", settingsFile("1.5"));
  world.writeFile("pinplot.imp", "N0CALL>APRS:>one\r\n");
  world.writeFile("pinplot.mxf", "x\r\n");
  // Answers the prompt that the version "1.5" brings up.
  world.dialogs.answers.push_back(MessageAnswer::Cancel);
  Form_Load(ctx, "import");
  EXPECT_EQ(world.pump.quits, 1);
  // The one dialog is the format prompt itself.
  EXPECT_EQ(world.dialogs.shown.size(), 1u) << "no replay, so no completion message";
  EXPECT_EQ(state.callsign.text(), "callsign (Station ID)");
  // pinplot.mxf exists and would normally bring up this button, so its absence shows that the
  // start ended before that step.
  EXPECT_FALSE(state.exportarchive.visible());
  // Cancel must leave the settings file exactly as it was, byte for byte.
  EXPECT_EQ(world.file("pinplot.cfg"), settingsFile("1.5"));
}

TEST_F(WorldTest, OkAtTheFormatPromptRunsTheStartOnceMoreWithoutTheFile) {
  installIntakeHandlers(ctx);
  world.writeFile("pinplot.cfg", settingsFile("5"));
  world.writeFile("pinplot.imp", "N0CALL>APRS:>one\r\n");
  // No answer is queued, so the prompt gets the fake's default, OK.
  Form_Load(ctx, "import");
  EXPECT_EQ(world.pump.quits, 0);
  // The refused file is kept under another name, not deleted, and the second run then starts as if
  // there were no settings.
  EXPECT_EQ(world.file("pinplot.cfg.old"), settingsFile("5"));
  EXPECT_FALSE(world.hasFile("pinplot.cfg"));
  // The slot holds its initial text and not K1ABC, so nothing from the refused file was taken
  // over.
  EXPECT_EQ(state.slots[2].CallsignID.text(), "CALL ID-2");
  EXPECT_EQ(state.soundon.value(), 1);
  ASSERT_EQ(world.dialogs.shown.size(), 2u) << "the prompt, then one completion message";
  EXPECT_EQ(world.dialogs.shown[1].prompt, "Pinplot has completed the import of the PINPLOT.IMP file.");
  EXPECT_EQ(state.callsign.text(), "N0CALL");
}

// The connect command runs the start-up again: the import of an "import" start is not replayed,
// and the slots are not read back from pinplot.cfg over what the capture of all stations placed.
TEST_F(WorldTest, TheConnectCommandAfterAnImportStartNeitherReplaysNorReloadsTheSlots) {
  installIntakeHandlers(ctx);
  installTelnetHandlers(ctx);
  installStartupHandlers(ctx);
  state.debuglog.setVisible(true);
  world.writeFile("pinplot.cfg", settingsFile("2.0"));
  world.writeFile("pinplot.imp", "N0CALL>APRS:>one\r\n");
  ASSERT_TRUE(Form_Load(ctx, "import"));
  // Kept for comparison: the log must be the same after the second start-up, which would add the
  // line again if it replayed the import.
  const std::string replayed = world.file("pinplot.log");
  ASSERT_EQ(replayed, "[import] N0CALL>APRS:>one\n\r\n");
  state.captureallON.setChecked(true);
  state.slots[2].CallsignID.setText("KF7XYZ-7");  // a station the capture placed, not saved

  // The click runs the start-up a second time through the installed handlers, so all three sets
  // have to be in place first.
  state.TelnetActivate.userClick();
  EXPECT_EQ(world.telnet.attempts, 1);
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Attempting Telnet connection.....");
  EXPECT_EQ(state.startmode, "NORELOAD") << "the start-up ran again";
  EXPECT_EQ(world.file("pinplot.log"), replayed) << "no line replayed again";
  EXPECT_EQ(world.dialogs.shown.size(), 1u) << "the import notice is not shown again";
  // Reading pinplot.cfg again would have put K1ABC back here.
  EXPECT_EQ(state.slots[2].CallsignID.text(), "KF7XYZ-7");
  EXPECT_EQ(state.commandline, "import") << "the program's command word stays what it was";
}

TEST_F(WorldTest, DebugLogSwitchTurnsOnWithANoticeAndOffSilently) {
  installStartupHandlers(ctx);
  state.toggledebuglog.userClick();
  EXPECT_TRUE(state.debuglog.visible());
  EXPECT_TRUE(state.toggledebuglog.checked());
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "Turning on the DEBUG LOG will store info in the pinplot.log file for assistance to the programmer "
            "when needed. ");
  EXPECT_EQ(world.dialogs.shown[0].icon, MessageIcon::Information);
  state.toggledebuglog.userClick();
  EXPECT_FALSE(state.debuglog.visible());
  EXPECT_FALSE(state.toggledebuglog.checked());
  // Still the one notice from switching on; switching off adds none.
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
}

TEST_F(WorldTest, ExitButtonAsksAndTheMenuEntryDoesNot) {
  installStartupHandlers(ctx);
  // A live connection is set up so that the test can see whether leaving the program closes it.
  world.telnet.connect("rotate.aprs2.net", 14580);
  world.telnet.accept();
  // A single answer is queued, for the first click. Cancel must leave both the program and the
  // connection running.
  world.dialogs.answers.push_back(MessageAnswer::Cancel);
  state.exitbutton.userClick();
  EXPECT_EQ(world.pump.quits, 0);
  EXPECT_TRUE(world.telnet.isConnected());
  state.exitbutton.userClick();  // default answer: OK
  EXPECT_EQ(world.pump.quits, 1);
  EXPECT_FALSE(world.telnet.isConnected());
  EXPECT_EQ(world.dialogs.shown[0].prompt, "Are you sure you want to EXIT THE PINPLOT PROGRAM?");
  state.exit.userClick();
  EXPECT_EQ(world.pump.quits, 2);
  // The two dialogs are from the two clicks on the button; the menu entry quit without adding a
  // third.
  EXPECT_EQ(world.dialogs.shown.size(), 2u);
}

}  // namespace
}  // namespace pinplot
