#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings_fixture.h"

namespace pinplot {
namespace {

using testing::ConfigText;
using testing::SettingsTest;
using testing::TestWorld;

constexpr const char* kFormatPrompt =
    "PINPLOT needs to delete your current configuration file because of changes to its format with this "
    "version!\rYour old settings are kept in the file pinplot.cfg.old.";

std::size_t lineCount(const std::string& text) { return splitLines(text).size(); }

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
    EXPECT_FALSE(world.state.settingsLoading()) << c.version;
  }
}

TEST_F(SettingsTest, FormatPromptOkKeepsTheOldFileAsideAndStartsAgainWithoutIt) {
  world.writeFile(kOldConfigFileName, "an older copy\r\n");
  const std::string content = ConfigText().line(2, "1.5").line(6, "K1ABC").record("SOUND", "1").text();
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
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[5], "K1ABC");
  EXPECT_EQ(lines[15], "NEW_CONFIG_FORMAT_BELOW");
  EXPECT_EQ(lines[18], "\"SOUND\",0");
}

TEST_F(SettingsTest, AFileOfAnOlderRunWithKeysInOtherCasesAndAnUnknownKeyLoads) {
  ConfigText file;
  file.without("SOUND").without("TACTICALTEAM3").without("TELNETLOGINNAME");
  file.append("\"sound\",1").append("\"OLDWINDOWPOSITION\",\"120,40\"").append("\"TacticalTeam3\",\"Bravo\"");
  file.append("\"telnetLoginName\",\"n0call\"");
  load(file.text());
  EXPECT_EQ(state.soundon.value(), 1);
  EXPECT_EQ(state.slots[3].Teamname.text(), "Bravo");
  EXPECT_EQ(state.telnetlogin, "n0call");
  const std::string written = saved();
  EXPECT_EQ(written.find("OLDWINDOWPOSITION"), std::string::npos);
  EXPECT_NE(written.find("\r\n\"TACTICALTEAM3\",\"Bravo\"\r\n"), std::string::npos);
  EXPECT_EQ(lineCount(written), 64u);
}

TEST_F(SettingsTest, TheSoundSwitchTakesTheSoundRecordLast) {
  const struct {
    const char* value;  // nullptr: no SOUND record
    int soundon;
  } cases[] = {{"1", 1}, {"0", 0}, {nullptr, 0}, {"\"1\"", 1}, {"7", 1}, {"", 1}};
  for (const auto& c : cases) {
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
  EXPECT_EQ(state.CheckMapTacticalNames.value(), 1);
  EXPECT_EQ(state.CheckMapTacticalNames.tag(), "") << "the tactical name notice is not given while loading";
}

TEST_F(SettingsTest, ATrueLivePostOziFlagReplacesTheMapProgramOfTheMapType) {
  state.timedautoimport.setValue(1);
  load(ConfigText().record("MAPTYPE", "\"maptechSTD\"").record("LIVEPOSTOZI", "#TRUE#").text());
  EXPECT_EQ(selectedMapProgram(state), "Option7LivePostOzi");
  EXPECT_EQ(state.maptype, "OziLive");
  EXPECT_EQ(selectedDisplayFormat(state), "OptionMapPostOnlyCurrent");
  EXPECT_FALSE(state.importtomapnow.enabled());
  EXPECT_EQ(state.timedautoimport.value(), 1);
}

TEST(SettingsPortLineTest, PortNumberZeroOrNoNumberHidesThePortButtons) {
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

TEST_F(SettingsTest, AValueThatDoesNotConvertLeavesItsSetting) {
  load(ConfigText()
           .line(9, "yes")
           .line(13, " 2 ")
           .record("TELNETPORT", "\"port\"")
           .record("COMPORT", "0")
           .record("TRACKCALLID5", "7")
           .record("CREATEMAPFILEMAPTECH", "maybe")
           .record("TRACKMOVING", "")
           .record("MAPDATAFORMAT", "\"OptionMapPostEverything\"")
           .text());
  EXPECT_EQ(state.slots[1].callsigntrack.value(), 1);
  EXPECT_EQ(state.autoassigncheckbox.value(), 1);
  EXPECT_EQ(state.telnetremoteport, 14580);
  EXPECT_EQ(state.commport, 1);
  EXPECT_EQ(state.slots[5].callsigntrack.value(), 0);
  EXPECT_TRUE(state.menucreatemaptechfiles.checked());
  EXPECT_EQ(selectedDisplayFormat(state), "");
  EXPECT_FALSE(world.hasFile("pinplot.err")) << "failures while reading are passed over without a record";
}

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
           .record("UPDATEKEY", "\"cHVibGlzaGVyIGtleQ==\"")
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
  EXPECT_EQ(state.updatekey, "cHVibGlzaGVyIGtleQ==");
}

TEST_F(SettingsTest, NothingIsShownOrSavedUntilTheWholeFileIsRead) {
  std::vector<bool> loadingWhenApplied;
  state.observe([&](const Field& f, Attr a) {
    if (&f == &state.slots[5].CallsignID && a == Attr::Text) loadingWhenApplied.push_back(state.settingsLoading());
  });
  load(ConfigText()
           .record("MAPTYPE", "\"NatGeoTOPO\"")
           .record("MAPBYTACTICAL", "1")
           .record("CALLID5", "\"W1AW\"")
           .text());
  EXPECT_TRUE(world.dialogs.shown.empty());
  EXPECT_EQ(loadingWhenApplied, std::vector<bool>{true});
  EXPECT_FALSE(state.settingsLoading());
  // One pause to show the status text before reading, one for the save that ends the reading.
  EXPECT_EQ(world.pump.yields, 2);
  EXPECT_EQ(state.PGMmessage.text(), "SavingChanges");
  EXPECT_TRUE(state.OptionMapPostOnlyCurrent.enabled());
  EXPECT_FALSE(state.OptionMapPostbyTRACKwLines.enabled()) << "the formats are enabled at the end";
}

TEST_F(SettingsTest, APasswordStoredProtectedOrInTheClearIsReadAndSavedProtected) {
  const struct {
    std::string stored;
    const char* password;
  } cases[] = {{world.secrets.protect("s3cret"), "s3cret"}, {"hunter2", "hunter2"}, {"", ""}};
  for (const auto& c : cases) {
    load(ConfigText().record("TELNETLOGINPASSWORD", "\"" + c.stored + "\"").text());
    EXPECT_EQ(state.telnetpassword, c.password) << c.stored;
    const std::string expected = std::string(c.password).empty() ? "" : world.secrets.protect(c.password);
    EXPECT_NE(saved().find("\"TELNETLOGINPASSWORD\",\"" + expected + "\"\r\n"), std::string::npos) << c.stored;
  }
}

TEST_F(SettingsTest, ResetDeletesTheFileOnlyOnYes) {
  const struct {
    MessageAnswer answer;
    bool deleted;
  } cases[] = {{MessageAnswer::Yes, true}, {MessageAnswer::No, false}, {MessageAnswer::Cancel, false}};
  for (const auto& c : cases) {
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
    EXPECT_EQ(defaultAnswer(ask), MessageAnswer::Cancel);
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
  EXPECT_NE(saved().find("\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n"), std::string::npos);
}

TEST_F(SettingsTest, ResettingWithNoFileToDeleteStillSaysSo) {
  world.dialogs.answers = {MessageAnswer::Yes};
  state.configreset.userClick();
  EXPECT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

}  // namespace
}  // namespace pinplot
