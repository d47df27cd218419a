/*
 * Checks how getsettings reads the configuration file into the main window's state, and what
 * savesettings then writes back. Most tests build a file with ConfigText, changing just the lines
 * or records that matter, load it, and compare both the state and the saved text. The file has a
 * positional section, addressed by line number, followed by a marker line and keyed records, and
 * several tests turn on which of the two wins. Reading sets a loading mark that holds back saves
 * and notices, and it ends with one save of the whole file. Dialogs, sound, event pump, password
 * protection and the like are fakes held by the TestWorld, which record what was asked of them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "config/settings_fixture.h"
#include "intake/telnet_client.h"
#include "platform/secret_protector.h"
#include "tracking/units.h"
#include "support/fakes.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::ConfigText;
using testing::SettingsTest;
using testing::TestWorld;

// The lone carriage return between the two sentences is part of the expected prompt, which is
// compared character for character.
constexpr const char* kFormatPrompt =
    "PINPLOT needs to delete your current configuration file because of changes to its format with this "
    "version!\rYour old settings are kept in the file pinplot.cfg.old.";

std::size_t lineCount(const std::string& text) { return splitLines(text).size(); }

// Joins the names of all the options that are on with "+", so one comparison also catches two
// being on at once: "A+B" matches no single name, and none on gives empty text.
std::string selectedOption(MainWindowState& s, std::initializer_list<const char*> names) {
  std::string selected;
  for (const char* name : names) {
    if (s.field(name).value() != 0) selected += (selected.empty() ? "" : "+") + std::string(name);
  }
  return selected;
}

std::string selectedMapProgram(MainWindowState& s) {
  return selectedOption(s, {"Option1ImportSA", "Option2ImportMapTech", "Option3ImportMapTechPRO",
                            "Option4ImporttoOtherMaps", "Option5ImportDelormeTOPO", "Option6ImportNatGeoTOPO",
                            "Option7LivePostOzi"});
}

std::string selectedDisplayFormat(MainWindowState& s) {
  return selectedOption(s, {"OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines", "OptionMapPostOnlyCurrent",
                            "OptionMapPostOnlyCurrentWithCallsigns", "OptionMapPostOTHER"});
}

// Spaces around the number are passed over, and text that is no number is refused. The rows put
// 1.9 and 4.1 inside the accepted range and 1.5 and 4.11 outside it, so 4.11 is compared as a
// number and not by its first digits. Each row gets a fresh world, since the counts of dialogs and
// beeps must start at zero.
TEST(SettingsFormatTest, TheVersionLineDecidesWhetherTheFileIsRead) {
  const struct {
    const char* version;
    bool read;
  } cases[] = {{"2.0", true}, {"4.1", true}, {"1.9", true}, {" 3 ", true}, {"1.5", false},
               {"5", false},  {"x", false},  {"", false},   {"4.11", false}};
  for (const auto& c : cases) {
    TestWorld world;
    testing::installSettingsHandlers(world.ctx);
    world.writeFile(kConfigFileName, ConfigText().line(2, c.version).line(6, "K1ABC").text());
    const SettingsOutcome outcome = getsettings(world.ctx, settingsLinks());
    EXPECT_EQ(outcome == SettingsOutcome::Read, c.read) << c.version;
    EXPECT_EQ(world.state.slots[2].CallsignID.text(), c.read ? "K1ABC" : "CALL ID-2") << c.version;
    EXPECT_EQ(world.dialogs.shown.size(), c.read ? 0u : 1u) << c.version;
    EXPECT_EQ(world.sound.beeps, c.read ? 0 : 1) << c.version;
    // The mark must be cleared on the refusing path too; left on, it would hold back every later
    // save.
    EXPECT_FALSE(world.state.settingsLoading()) << c.version;
  }
}

TEST_F(SettingsTest, FormatPromptOkKeepsTheOldFileAsideAndStartsAgainWithoutIt) {
  // An older copy is put in place first, so the test also shows that setting the refused file
  // aside replaces a copy already there.
  world.writeFile(kOldConfigFileName, "an older copy\r\n");
  const std::string content = ConfigText().line(2, "1.5").line(6, "K1ABC").record("SOUND", "1").text();
  // No answer has been queued, so the fake dialog's own reply counts as OK here; the test below
  // queues Cancel to take the other path.
  EXPECT_EQ(load(content), SettingsOutcome::StartAgain);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, kFormatPrompt);
  EXPECT_EQ(world.dialogs.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(world.dialogs.shown[0].title, "");
  EXPECT_FALSE(world.hasFile(kConfigFileName));
  EXPECT_EQ(world.file(kOldConfigFileName), content);
  // Nothing of the refused file was applied: the start-up, run again, finds no file.
  EXPECT_EQ(state.importpathmaptech, "");
  EXPECT_EQ(state.slots[2].CallsignID.text(), "CALL ID-2");
  EXPECT_EQ(state.soundon.value(), 1);
  EXPECT_FALSE(state.settingsLoading());
  // With the mark off, a change is saved again.
  state.slots[3].callsigntrack.userClick();
  EXPECT_TRUE(world.hasFile(kConfigFileName));
}

TEST_F(SettingsTest, FormatPromptCancelEndsTheProgramAndLeavesTheFile) {
  world.dialogs.answers.push_back(MessageAnswer::Cancel);
  const std::string content = ConfigText().line(2, "x").text();
  EXPECT_EQ(load(content), SettingsOutcome::ProgramEnds);
  EXPECT_EQ(world.pump.quits, 1);
  // The file must stay byte for byte as it was, so no save may run on this path, not even the one
  // that normally ends a reading.
  EXPECT_EQ(saved(), content);
  EXPECT_FALSE(world.hasFile(kOldConfigFileName));
  EXPECT_FALSE(state.settingsLoading());
}

TEST_F(SettingsTest, AFileWithoutTheMarkerAppliesItsPositionalSectionAndIsWrittenWhole) {
  load(ConfigText().line(6, "K1ABC").line(10, " 0 ").line(14, "15").positionalOnly().text());
  EXPECT_EQ(state.slots[2].CallsignID.text(), "K1ABC");
  EXPECT_EQ(state.slots[2].callsigntrack.value(), 0);
  EXPECT_EQ(state.overdue.text(), "15");
  EXPECT_EQ(state.soundon.value(), 0) << "no SOUND record switches the sound off";
  const auto lines = splitLines(saved());
  ASSERT_EQ(lines.size(), 99u);
  EXPECT_EQ(lines[5], "K1ABC");
  EXPECT_EQ(lines[15], "NEW_CONFIG_FORMAT_BELOW");
  EXPECT_EQ(lines[18], "\"SOUND\",0");
}

TEST_F(SettingsTest, AFileOfAnOlderRunWithKeysInOtherCasesAndAnUnknownKeyLoads) {
  ConfigText file;
  // The usual records are taken out before their differently spelled forms are appended, so each
  // key stands in the file once and the result cannot come from the regular spelling.
  file.without("SOUND").without("TACTICALTEAM3").without("TELNETLOGINNAME");
  file.append("\"sound\",1").append("\"OLDWINDOWPOSITION\",\"120,40\"").append("\"TacticalTeam3\",\"Bravo\"");
  file.append("\"telnetLoginName\",\"n0call\"");
  load(file.text());
  EXPECT_EQ(state.soundon.value(), 1);
  EXPECT_EQ(state.slots[3].Teamname.text(), "Bravo");
  EXPECT_EQ(state.telnetlogin, "n0call");
  // The save writes the keys it knows, in their own capitals, and nothing else: the unknown key is
  // gone, and the total is again the 99 lines of a full file.
  const std::string written = saved();
  EXPECT_EQ(written.find("OLDWINDOWPOSITION"), std::string::npos);
  EXPECT_NE(written.find("\r\n\"TACTICALTEAM3\",\"Bravo\"\r\n"), std::string::npos);
  EXPECT_EQ(lineCount(written), 99u);
}

TEST_F(SettingsTest, TheSoundSwitchTakesTheSoundRecordLast) {
  // A missing record and an empty one differ: without the record the sound goes off, while an
  // empty value leaves it at the 1 set before the load. A number other than 0, such as 7, ends as
  // 1.
  const struct {
    const char* value;  // nullptr: no SOUND record
    int soundon;
  } cases[] = {{"1", 1}, {"0", 0}, {nullptr, 0}, {"\"1\"", 1}, {"7", 1}, {"", 1}};
  for (const auto& c : cases) {
    // Set on before each load, as the row before may have switched it off, and a row expecting 0
    // must prove that the load did it.
    state.soundon.setValue(1);
    ConfigText file;
    if (c.value) file.record("SOUND", c.value);
    else file.without("SOUND");
    load(file.text());
    EXPECT_EQ(state.soundon.value(), c.soundon) << (c.value ? c.value : "missing");
  }
}

TEST_F(SettingsTest, TheMapTechImportRecordOverridesLineFour) {
  load(ConfigText()
           .line(4, "/maps/line4.mxf")
           .line(15, "PROimport")
           .record("IMPORTPATHMAPTECH", "\"/maps/record.rxf\"")
           .text());
  EXPECT_EQ(state.importpathmaptech, "/maps/record.rxf");
  EXPECT_EQ(state.importcommand, "%fmr");
  EXPECT_NE(saved().find("\r\n/maps/record.rxf\r\n"), std::string::npos) << "line 4 follows the record";
}

// The display format for other data files brings no file names of its own, so applying it after
// the path must not replace the path. The fixed formats, tested next, do replace it.
TEST_F(SettingsTest, MapTechWithOtherDataFilesKeepsTheChosenPathAcrossARestart) {
  const std::string chosen = "/home/op/maps/route.txf";
  load(ConfigText()
           .line(4, chosen)
           .line(15, "Stdimport")
           .record("MAPTYPE", "\"maptechSTD\"")
           .record("IMPORTPATHMAPTECH", "\"" + chosen + "\"")
           .record("MAPDATAFORMAT", "\"OptionMapPostOTHER\"")
           .text());
  EXPECT_EQ(state.importpathmaptech, chosen);
  EXPECT_EQ(selectedMapProgram(state), "Option2ImportMapTech");
  EXPECT_EQ(selectedDisplayFormat(state), "OptionMapPostOTHER");
  EXPECT_EQ(state.importcommand, "%ti");
}

// Both paths point elsewhere at first, and the format record puts the work directory's own files
// over them. The outcome depends on the format being applied after the path records.
TEST_F(SettingsTest, AStoredFixedDisplayFormatSetsItsOwnDataFiles) {
  load(ConfigText()
           .record("MAPTYPE", "\"maptechSTD\"")
           .record("IMPORTPATHMAPTECH", "\"/elsewhere/typed.rxf\"")
           .record("IMPORTPATHNATGEOTOPO", "\"/elsewhere/topo.txt\"")
           .record("MAPDATAFORMAT", "\"OptionMapPostbyTRACK\"")
           .text());
  EXPECT_EQ(selectedDisplayFormat(state), "OptionMapPostbyTRACK");
  EXPECT_EQ(state.importpathmaptech, workFile("pinplot.mxf"));
  EXPECT_EQ(state.importpathnatgeotopo, workFile("pinplotNGTOPO.txt"));
}

// One MAPTYPE record and the state it should lead to. value is written as it stands in the file,
// with its quotes, so a quoted empty text and no text at all are separate rows.
struct MapTypeCase {
  const char* value;
  const char* importstyleLine;
  const char* option;  // "" for none
  const char* maptype;
  const char* importstyle;
};

TEST(SettingsMapTypeTest, TheMapTypeSelectsItsMapProgram) {
  const MapTypeCase cases[] = {
      {"\"NONE\"", "", "", "NONE", ""},
      {"\"\"", "", "", "", ""},
      {"", "", "", "", ""},
      {"\"OziLive\"", "", "", "OziLive", ""},
      {"\"maptechPRO\"", "Stdimport", "Option3ImportMapTechPRO", "maptechPRO", "PROimport"},
      {"\"IMPORTMAPTECH\"", "PROimport", "Option2ImportMapTech", "maptechSTD", "Stdimport"},
      {"\"ImportSA\"", "PROimport", "Option1ImportSA", "streetatlas50", "PROimport"},
      {"\"natgeotopo\"", "", "Option6ImportNatGeoTOPO", "NatGeoTOPO", ""},
      {"\"DelormeTOPOusa\"", "", "Option5ImportDelormeTOPO", "DelormeTOPOusa", ""},
      {"\"ImporttoOtherMaps\"", "", "Option4ImporttoOtherMaps", "OtherMaps", ""},
  };
  for (const MapTypeCase& c : cases) {
    TestWorld world;
    testing::installSettingsHandlers(world.ctx);
    world.writeFile(kConfigFileName, ConfigText().line(15, c.importstyleLine).record("MAPTYPE", c.value).text());
    getsettings(world.ctx, settingsLinks());
    EXPECT_EQ(selectedMapProgram(world.state), c.option) << c.value;
    EXPECT_EQ(world.state.maptype, c.maptype) << c.value;
    EXPECT_EQ(world.state.importstyle, c.importstyle) << c.value;
    EXPECT_TRUE(world.dialogs.shown.empty()) << c.value << ": no notice while loading";
  }
}

// Choosing a map program sets file-creation marks of its own. The records that come after MAPTYPE
// must therefore be applied after it, or the MapTech and National Geographic marks stored here as
// true would be lost to the Street Atlas defaults.
TEST_F(SettingsTest, LaterRecordsPutTheStoredValuesBackOverTheMapProgramsDefaults) {
  load(ConfigText()
           .record("MAPTYPE", "\"streetatlas50\"")
           .record("CREATEMAPFILEMAPTECH", "#TRUE#")
           .record("CREATEMAPFILENATGEOTOPONOW", "#TRUE#")
           .record("MAPBYTACTICAL", "1")
           .text());
  EXPECT_TRUE(state.menucreatemaptechfiles.checked());
  EXPECT_TRUE(state.menucreatestreetatlasfiles.checked());
  EXPECT_TRUE(state.menucreatenatgeotopoNowCallfile.checked());
  EXPECT_TRUE(state.menucreatemapfilegpxkml.checked()) << "a file from before the GPX and KML record keeps them on";
  EXPECT_EQ(state.CheckMapTacticalNames.value(), 1);
  for (const MessageBox& box : world.dialogs.shown) {
    EXPECT_NE(box.title, "TACTICAL NAME NOTICE") << "the tactical name notice is not given while loading";
  }

}

TEST_F(SettingsTest, ATrueLivePostOziFlagReplacesTheMapProgramOfTheMapType) {
  // Switched on beforehand to show that selecting live posting during the load does not turn it
  // off.
  state.timedautoimport.setValue(1);
  load(ConfigText().record("MAPTYPE", "\"maptechSTD\"").record("LIVEPOSTOZI", "#TRUE#").text());
  EXPECT_EQ(selectedMapProgram(state), "Option7LivePostOzi");
  EXPECT_EQ(state.maptype, "OziLive");
  EXPECT_EQ(selectedDisplayFormat(state), "OptionMapPostOnlyCurrent");
  EXPECT_FALSE(state.importtomapnow.enabled());
  EXPECT_EQ(state.timedautoimport.value(), 1);
}

TEST(SettingsPortLineTest, PortNumberZeroOrNoNumberHidesThePortButtons) {
  // Text that is no number counts as 0, so "COM1" hides the buttons just as "0" does, while " 2 "
  // is read despite its spaces.
  const struct {
    const char* line;
    int comportnumber;
    bool buttonsShown;
  } cases[] = {{"3", 3, true}, {" 2 ", 2, true}, {"0", 0, false}, {"", 0, false}, {"COM1", 0, false}};
  for (const auto& c : cases) {
    TestWorld world;
    testing::installSettingsHandlers(world.ctx);
    world.writeFile(kConfigFileName, ConfigText().line(3, c.line).text());
    getsettings(world.ctx, settingsLinks());
    EXPECT_EQ(world.state.comportnumber, c.comportnumber) << c.line;
    EXPECT_EQ(world.state.openportcmd.visible(), c.buttonsShown) << c.line;
    EXPECT_EQ(world.state.closeportcmd.visible(), c.buttonsShown) << c.line;
  }
}

// Each value here is of the wrong kind or out of range, and the expected results are the defaults:
// port 0 leaves 1, and a tracking mark of 7 leaves slot 5 at 0. One bad value must not stop the
// reading, so they all stand in one file.
TEST_F(SettingsTest, AValueThatDoesNotConvertLeavesItsSetting) {
  load(ConfigText()
           .line(9, "yes")
           .line(13, " 2 ")
           .record("TELNETPORT", "\"port\"")
           .record("COMPORT", "0")
           .record("COMPORTSPEED", "\"garbage\"")
           .record("TRACKCALLID5", "7")
           .record("CREATEMAPFILEMAPTECH", "maybe")
           .record("TRACKMOVING", "")
           .record("MAPDATAFORMAT", "\"OptionMapPostEverything\"")
           .text());
  EXPECT_EQ(state.slots[1].callsigntrack.value(), 1);
  EXPECT_EQ(state.autoassigncheckbox.value(), 1);
  EXPECT_EQ(state.telnetremoteport, 14580);
  EXPECT_EQ(state.commport, 1);
  EXPECT_EQ(state.commsettings, "9600,n,8,1") << "line settings the port cannot take";
  EXPECT_EQ(state.slots[5].callsigntrack.value(), 0);
  EXPECT_TRUE(state.menucreatemaptechfiles.checked());
  // An unknown format name selects nothing at all; the reader does not fall back to one of the
  // formats.
  EXPECT_EQ(selectedDisplayFormat(state), "");
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "failures while reading are passed over without a record";
}

// New settings follow the units on APRS-IS; a file from before the record keeps the operator's
// filter alone, so an upgrade changes nothing on the server's side.
TEST_F(SettingsTest, FollowingTheUnitsOnAprsIsIsOnlyForFilesThatSayHow) {
  EXPECT_TRUE(state.telnetfollowunits.checked()) << "no file read: on";
  const struct {
    const char* what;
    ConfigText file;
    bool follows;
  } cases[] = {
      {"a file from before the record", ConfigText().without("TELNETFOLLOWUNITS"), false},
      {"switched on", ConfigText().record("TELNETFOLLOWUNITS", "#TRUE#"), true},
      {"switched off", ConfigText().record("TELNETFOLLOWUNITS", "#FALSE#"), false},
  };
  for (const auto& c : cases) {
    // Starts from the opposite of the expected value, so a load that did not touch the setting
    // would fail the row.
    state.telnetfollowunits.setChecked(!c.follows);
    load(c.file.text());
    EXPECT_EQ(state.telnetfollowunits.checked(), c.follows) << c.what;
    // The save that ends the reading writes the record even when the file had none, so from then
    // on the choice is spelled out in the file.
    EXPECT_NE(saved().find(std::string("\"TELNETFOLLOWUNITS\",") + (c.follows ? "#TRUE#" : "#FALSE#")),
              std::string::npos)
        << c.what;
  }
}

// The look the operator chose comes back at the next start; a text size the menu does not offer
// (a hand-edited file) is drawn at 100 %, never at a size the layout was not checked for.
TEST_F(SettingsTest, TheHighContrastAndTheTextSizeComeBack) {
  const struct {
    const char* what;
    ConfigText file;
    bool highContrast;
    int percent;
  } cases[] = {
      {"a file from before the records", ConfigText().without("HIGHCONTRAST").without("TEXTSIZE"), false, 100},
      {"high contrast at 150 %", ConfigText().record("HIGHCONTRAST", "#TRUE#").record("TEXTSIZE", "150"), true, 150},
      {"200 %", ConfigText().record("TEXTSIZE", "200"), false, 200},
      {"a size not offered", ConfigText().record("TEXTSIZE", "175"), false, 100},
  };
  for (const auto& c : cases) {
    // Both settings go back to their defaults before each row, because all the rows share one
    // state and the 150 % row would otherwise carry over.
    state.highcontrastmenu.setChecked(false);
    chooseTextSize(state, 100);
    load(c.file.text());
    EXPECT_EQ(state.highcontrastmenu.checked(), c.highContrast) << c.what;
    EXPECT_EQ(textSizePercent(state), c.percent) << c.what;
    // What is written is the size in use and not the one read: the row with 175 saves 100.
    EXPECT_NE(saved().find("\"TEXTSIZE\"," + std::to_string(c.percent) + "\r\n"), std::string::npos) << c.what;
  }
}

// The records cover the forms a value can take: bare numbers, quoted texts, #TRUE# and #FALSE#
// marks, and 0 or 1 for check boxes. Most values differ from the defaults, so a record that was
// skipped would be noticed.
TEST_F(SettingsTest, ValuesOfEveryFormGoBackIntoTheirSettings) {
  load(ConfigText()
           .record("COMPORT", "4")
           .record("COMPORTSPEED", "\"4800,n,8,1\"")
           .record("TELNETADDRESS", "\"aprs.example.net\"")
           .record("TELNETPORT", "10152")
           .record("TELNETSERVERCOMMAND", "\"#filter r/45.5/-122.6/50\"")
           .record("DESIGNATEDNGTOPOMAP", "\"Oregon North\"")
           .record("ODFSPOTFIRESCREATEFILE", "1")
           .record("CREATEMAPFILEOZI", "#FALSE#")
           .record("CREATEMAPFILEGPXKML", "#FALSE#")
           .record("DETECTOBJECTS", "#FALSE#")
           .record("CALLID7", "\"N7XYZ-7\"")
           .record("TRACKCALLID7", "1")
           .record("TRACKMOVING", "1")
           .record("UPDATEURL", "\"https://updates.example.org/pinfetchinstructions.txt\"")
           .text());
  EXPECT_EQ(state.commport, 4);
  EXPECT_EQ(state.commsettings, "4800,n,8,1");
  EXPECT_EQ(state.telnetremotehost, "aprs.example.net");
  EXPECT_EQ(state.telnetremoteport, 10152);
  EXPECT_EQ(state.telnetservercommand, "#filter r/45.5/-122.6/50");
  EXPECT_EQ(state.designatedngtopomap, "Oregon North");
  EXPECT_EQ(state.ODFcheckbox.value(), 1);
  EXPECT_FALSE(state.menucreateozifiles.checked());
  EXPECT_FALSE(state.menucreatemapfilegpxkml.checked());
  EXPECT_EQ(state.detectobjects.value(), 0);
  EXPECT_EQ(state.slots[7].CallsignID.text(), "N7XYZ-7");
  EXPECT_EQ(state.slots[7].callsigntrack.value(), 1);
  EXPECT_EQ(state.CheckTrackOnlyMoving.value(), 1);
  EXPECT_TRUE(state.LabelTrackMovingON.visible()) << "the check box's handler ran";
  EXPECT_EQ(state.updateurl, "https://updates.example.org/pinfetchinstructions.txt");
}

// The publisher's key decides whose code runs, so it stays with the installed programs: an older
// file's key record is not read, and the next save leaves it out.
TEST_F(SettingsTest, AnUpdateKeyRecordIsPassedOverAndDroppedAtTheNextSave) {
  load(ConfigText().record("UPDATEKEY", "\"cHVibGlzaGVyIGtleQ==\"").record("TRACKMOVING", "1").text());
  EXPECT_EQ(state.CheckTrackOnlyMoving.value(), 1) << "the records after it are read";
  savesettings(ctx);
  const std::string saved = world.file(kConfigFileName);
  EXPECT_EQ(saved.find("UPDATEKEY"), std::string::npos);
  EXPECT_EQ(saved.find("cHVibGlzaGVyIGtleQ=="), std::string::npos);
  EXPECT_NE(saved.find("\"UPDATEURL\","), std::string::npos);
}

TEST_F(SettingsTest, NothingIsShownOrSavedUntilTheWholeFileIsRead) {
  std::vector<bool> loadingWhenApplied;
  // The observer runs at the moment a field changes, which is the way to see the loading mark
  // while the reading is still under way. It notes slot 5's callsign alone.
  state.observe([&](const Field& f, Attr a) {
    if (&f == &state.slots[5].CallsignID && a == Attr::Text) loadingWhenApplied.push_back(state.settingsLoading());
  });
  load(ConfigText()
           .record("MAPTYPE", "\"NatGeoTOPO\"")
           .record("MAPBYTACTICAL", "1")
           .record("CALLID5", "\"W1AW\"")
           .text());
  EXPECT_TRUE(world.dialogs.shown.empty());
  // Exactly one entry: the text was set once, and the mark was on at that time.
  EXPECT_EQ(loadingWhenApplied, std::vector<bool>{true});
  EXPECT_FALSE(state.settingsLoading());
  // One pause to show the status text before reading, one for the save that ends the reading.
  EXPECT_EQ(world.pump.yields, 2);
  EXPECT_EQ(state.PGMmessage.text(), "SavingChanges");
  EXPECT_TRUE(state.OptionMapPostOnlyCurrent.enabled());
  EXPECT_FALSE(state.OptionMapPostbyTRACKwLines.enabled()) << "the formats are enabled at the end";
}

// Builds the whole record with its closing quote and line end, so a search cannot match just the
// beginning of a longer value. With empty text it finds only a record that is really empty.
std::string passwordRecord(const std::string& stored) { return "\"TELNETLOGINPASSWORD\",\"" + stored + "\"\r\n"; }

// The fake protector opens only what it protected ("sealed:" and the text reversed).
TEST_F(SettingsTest, AStoredPasswordIsReadByItsMarkAndSavedMarked) {
  const std::string sealed = world.secrets.protect("s3cret");
  const struct {
    std::string stored;
    const char* password;
    std::string savedAs;  // what the save at the end of the reading writes
    const char* fault;
  } cases[] = {
      {"PROTECTED:" + sealed, "s3cret", "PROTECTED:" + sealed, "a marked form read is written again as it was"},
      {sealed, "s3cret", "PROTECTED:" + sealed, "an older unmarked form still opens, and is saved marked"},
      {"hunter2", "hunter2", "PROTECTED:" + world.secrets.protect("hunter2"), "a password in the clear is saved protected"},
      {"", "", "", "no password stays none"},
      {"PROTECTED:x" + sealed, "", "PROTECTED:x" + sealed,
       "a marked form this account cannot open is no password, and is kept byte for byte"},
      {"PROTECTED:", "", "PROTECTED:", "a bare mark is kept too"},
  };
  // The rows share one state, so each load must also replace the password and the kept record that
  // the row before it left behind.
  for (const auto& c : cases) {
    load(ConfigText().record("TELNETLOGINPASSWORD", "\"" + c.stored + "\"").text());
    EXPECT_EQ(state.telnetpassword, c.password) << c.fault;
    EXPECT_NE(saved().find(passwordRecord(c.savedAs)), std::string::npos) << c.fault << "\n" << saved();
  }
}

TEST_F(SettingsTest, AnUnreadablePasswordIsNeverSentAndTheOperatorIsToldOnce) {
  const std::string unreadable = "PROTECTED:sealed-under-another-key";
  const std::string file = ConfigText().record("TELNETLOGINPASSWORD", "\"" + unreadable + "\"").text();
  state.telnetlogin = "N0CALL";
  load(file);
  load(file);  // read again in the same run (the start-up after the connect command)
  // -1 is the passcode with which an APRS-IS client logs in unverified. The stored text must not
  // stand in for the password, so the login line is also searched for a piece of it.
  EXPECT_EQ(telnetLoginPassword(state), "-1");
  EXPECT_NE(telnetLoginLine(state, unitsOf(ctx)).find(" pass -1 vers "), std::string::npos) << telnetLoginLine(state, unitsOf(ctx));
  EXPECT_EQ(telnetLoginLine(state, unitsOf(ctx)).find("sealed"), std::string::npos);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt, "the saved password cannot be read on this account: enter it again");

  // Later saves keep the record until the operator enters a password.
  state.overdue.setText("45");
  savesettings(ctx);
  EXPECT_NE(saved().find(passwordRecord(unreadable)), std::string::npos);
  // A newly entered password takes the place of the kept record, which is then no longer written.
  state.telnetpassword = "n3w";
  savesettings(ctx);
  EXPECT_NE(saved().find(passwordRecord("PROTECTED:" + world.secrets.protect("n3w"))), std::string::npos) << saved();
}

// A protector that cannot make its key (an account without a home).
class FailingProtector : public SecretProtector {
 public:
  std::string protect(const std::string&) override { throw PinplotError(kPermissionDenied); }
  // Opening still works, so the old record can be loaded and only the protecting of a new password
  // fails.
  std::optional<std::string> unprotect(const std::string& stored) override { return sealedBy.unprotect(stored); }
  testing::FakeSecretProtector sealedBy;
};

TEST_F(SettingsTest, APasswordThatCannotBeProtectedKeepsTheOldRecordAndSaysSo) {
  FailingProtector failing;
  world.platform.use(failing);
  const std::string old = "PROTECTED:" + world.secrets.protect("old-one");
  load(ConfigText().record("TELNETLOGINPASSWORD", "\"" + old + "\"").text());
  // Stops here if the old password was not opened, since the checks below would then say nothing
  // about replacing it.
  ASSERT_EQ(state.telnetpassword, "old-one");
  state.telnetpassword = "new-one";
  savesettings(ctx);
  // The new password cannot be stored, and writing it in the clear is no choice, so the record
  // keeps the old protected form while the state holds the new password.
  EXPECT_NE(saved().find(passwordRecord(old)), std::string::npos) << saved();
  EXPECT_EQ(state.PGMmessage.text(), " WARNING!!! Saving settings failed (see pinplot.err)");
  EXPECT_NE(world.file("pinplot.err").find("ERROR  70Permission denied (the password could not be protected: the "
                                           "saved one is kept) in SUB SAVESETTINGS "),
            std::string::npos)
      << world.file("pinplot.err");
  // Puts the usual protector back before failing goes out of scope, because the fixture's world
  // lives longer than this local.
  world.platform.use(world.secrets);
}

TEST_F(SettingsTest, ResetDeletesTheFileOnlyOnYes) {
  const struct {
    MessageAnswer answer;
    bool deleted;
  } cases[] = {{MessageAnswer::Yes, true}, {MessageAnswer::No, false}, {MessageAnswer::Cancel, false}};
  for (const auto& c : cases) {
    // The file is written again for each answer, as the Yes row deletes it. Its content does not
    // matter, because the reset never reads it.
    world.writeFile(kConfigFileName, "settings\r\n");
    world.dialogs.shown.clear();
    world.dialogs.answers = {c.answer};
    state.configreset.userClick();
    EXPECT_EQ(world.hasFile(kConfigFileName), !c.deleted);
    ASSERT_GE(world.dialogs.shown.size(), 1u);
    const MessageBox& ask = world.dialogs.shown[0];
    EXPECT_EQ(ask.prompt,
              "Are you sure you want to delete the configuration and restore all program default settings?");
    EXPECT_EQ(ask.buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(ask.icon, MessageIcon::Exclamation);
    // Cancel is the default button, so pressing Enter without reading the question deletes
    // nothing.
    EXPECT_EQ(defaultAnswer(ask), MessageAnswer::Cancel);
    // The second box confirms the deletion, so it must not appear after No or Cancel. The count is
    // asserted because the next lines index into the list.
    ASSERT_EQ(world.dialogs.shown.size(), c.deleted ? 2u : 1u);
    if (c.deleted) {
      EXPECT_EQ(world.dialogs.shown[1].prompt,
                "PINPLOT.CFG user configuration File Deleted. Default settings will be used upon program restart.");
    }
  }
}

TEST_F(SettingsTest, AfterAResetTickingASavedCheckBoxWritesTheFileAgain) {
  world.writeFile(kConfigFileName, "settings\r\n");
  world.dialogs.answers = {MessageAnswer::Yes};
  state.configreset.userClick();
  ASSERT_FALSE(world.hasFile(kConfigFileName));
  state.slots[3].callsigntrack.userClick();
  // The marks of slots 1 and 2 are on from the start, and ticking slot 3 adds the third 1. The
  // whole positional section is written again, although the file was gone.
  EXPECT_NE(saved().find("\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n"), std::string::npos);
}

// A file that is already missing counts as deleted: the question and the confirmation both appear,
// and no error is recorded.
TEST_F(SettingsTest, ResettingWithNoFileToDeleteStillSaysSo) {
  world.dialogs.answers = {MessageAnswer::Yes};
  state.configreset.userClick();
  EXPECT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

}  // namespace
}  // namespace pinplot
