// When pinplot.cfg is written: after each operator action that changes a saved setting, never
// while the file is being read, and not after an action the operator called off. What the file
// holds is checked by the layout tests; here the question is whether an action wrote it at all.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings_fixture.h"
#include "intake/telnet_client.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

using testing::ConfigText;
using testing::SettingsTest;

// Each write replaces the file by a new one, so a new file number tells a write from none.
ino_t fileNumber(const testing::TestWorld& world) {
  struct stat st {};
  if (::stat((world.root / kConfigFileName).c_str(), &st) != 0) return 0;
  return st.st_ino;
}

struct SaveMoment {
  const char* action;
  std::function<void(testing::TestWorld&)> act;
  const char* holds;  // a line the file holds afterwards; nullptr: the action writes nothing
};

TEST(SaveMomentsTest, TheFileIsWrittenAfterEachActionThatChangesASavedSetting) {
  const SaveMoment moments[] = {
      {"a map program chosen", [](auto& w) { w.state.Option2ImportMapTech.userClick(); },
       "\"MAPTYPE\",\"maptechSTD\""},
      {"a display format chosen", [](auto& w) { w.state.OptionMapPostOnlyCurrent.userClick(); },
       "\"MAPDATAFORMAT\",\"OptionMapPostOnlyCurrent\""},
      {"a file-creation mark switched", [](auto& w) { w.state.menucreateozifiles.userClick(); },
       "\"CREATEMAPFILEOZI\",#FALSE#"},
      {"every file-creation mark off", [](auto& w) { w.state.menuspeedup.userClick(); },
       "\"CREATEMAPFILESTREETATLAS\",#FALSE#"},
      {"the GPX and KML files switched off", [](auto& w) { w.state.menucreatemapfilegpxkml.userClick(); },
       "\"CREATEMAPFILEGPXKML\",#FALSE#"},
      {"track only moving ticked", [](auto& w) { w.state.CheckTrackOnlyMoving.userClick(); }, "\"TRACKMOVING\",1"},
      {"tactical names ticked", [](auto& w) { w.state.CheckMapTacticalNames.userClick(); }, "\"MAPBYTACTICAL\",1"},
      {"the spotfires file ticked", [](auto& w) { w.state.ODFcheckbox.userClick(); }, "\"ODFSPOTFIRESCREATEFILE\",1"},
      {"the sound switched off", [](auto& w) { w.state.soundon.userClick(); }, "\"SOUND\",0"},
      {"the overdue limit typed", [](auto& w) { w.state.overdue.userEdit("25"); }, "\r\n25\r\n"},
      {"a callsign typed", [](auto& w) { w.state.slots[2].CallsignID.userEdit("K1ABC"); }, "\r\nK1ABC\r\n"},
      // The slots' records are written from the units, which the slot table's edits change.
      {"a slot's tracking ticked", [](auto& w) { w.state.slots[5].callsigntrack.userClick(); }, "\"TRACKCALLID5\",1"},
      {"a tactical name typed", [](auto& w) { w.state.slots[6].Teamname.userEdit("Medic 2"); },
       "\"TACTICALTEAM6\",\"Medic 2\""},
      {"a unit's tactical name set outside the slot table",
       [](auto& w) { unitsOf(w.ctx).setTactical(7, "Engine 4"); }, "\"TACTICALTEAM7\",\"Engine 4\""},
      {"the MapTech import path typed",
       [](auto& w) {
         w.dialogs.inputAnswers = {"/maps/route.rxf"};
         w.state.autoimportpath.userClick();
       },
       "\"IMPORTPATHMAPTECH\",\"/maps/route.rxf\""},
      {"the typed import path called off",
       [](auto& w) {
         w.state.importpathmaptech = "/maps/route.rxf";  // as the start-up or an earlier choice left it
         takeSettingsAsSaved(w.ctx);
         w.dialogs.inputAnswers = {""};
         w.state.autoimportpath.userClick();
       },
       nullptr},
      // With no MapTech import file yet, the prompt puts the default file in and keeps it on Cancel.
      {"the typed import path called off before any was set",
       [](auto& w) {
         w.dialogs.inputAnswers = {""};
         w.state.autoimportpath.userClick();
       },
       "/pinplot.mxf\"\r\n"},
      {"a text editor chosen",
       [](auto& w) {
         w.launcher.programsOnPath = {"mousepad"};
         w.dialogs.inputAnswers = {"mousepad"};
         w.state.texteditorsetup.userClick();
       },
       "\"EDITOR\",\"mousepad\""},
      {"the text editor choice called off",
       [](auto& w) {
         w.dialogs.inputAnswers = {""};
         w.state.texteditorsetup.userClick();
       },
       nullptr},
      {"the telnet setup answered",
       [](auto& w) {
         w.dialogs.inputAnswers = {"aprs.example.net", "10152", "n0call", "", ""};
         w.state.telnetsetup.userClick();
       },
       "\"TELNETADDRESS\",\"aprs.example.net\""},
      {"the telnet setup refused while connected",
       [](auto& w) {
         w.telnet.connect("rotate.aprs2.net", 14580);
         w.telnet.accept();
         w.state.telnetsetup.userClick();
       },
       nullptr},
      {"automatic reconnection switched off", [](auto& w) { w.state.telnetreconnect.userClick(); },
       "\"TELNETRECONNECT\",#FALSE#"},
  };
  for (const SaveMoment& moment : moments) {
    testing::TestWorld w;
    testing::installSettingsHandlers(w.ctx);
    installTelnetHandlers(w.ctx);
    savesettings(w.ctx);
    // The saver compares with what it last wrote, not with the disk: a stand-in on the disk
    // stays only while nothing is written. (An act may write more than once, as the All OFF
    // menu does, once a mark, and a file number then freed can come back.)
    const std::string standIn = "not written since the act began\r\n";
    w.writeFile(kConfigFileName, standIn);
    moment.act(w);
    if (moment.holds) {
      EXPECT_NE(w.file(kConfigFileName), standIn) << moment.action << ": not written";
      EXPECT_NE(w.file(kConfigFileName).find(moment.holds), std::string::npos) << moment.action;
    } else {
      EXPECT_EQ(w.file(kConfigFileName), standIn) << moment.action << ": written";
    }
  }
}

// The writer shows "SavingChanges" and lets events run once per write.
int writesDuring(testing::TestWorld& w, const std::function<void()>& act) {
  int writes = 0;
  w.pump.onYield = [&] {
    if (w.state.PGMmessage.text() == "SavingChanges") ++writes;
  };
  act();
  w.pump.onYield = nullptr;
  return writes;
}

// A change is written once it is whole: a map program's choice with all it chose, not each step of
// it; an act that changes no saved setting writes nothing.
TEST(SaveMomentsTest, AnActWritesOnceForEachWholeChangeOfASavedSetting) {
  const struct {
    const char* action;
    std::function<void(testing::TestWorld&)> act;
    int writes;
  } cases[] = {
      {"a map program chosen", [](auto& w) { w.state.Option6ImportNatGeoTOPO.userClick(); }, 1},
      {"the same map program chosen again",
       [](auto& w) {
         w.state.Option6ImportNatGeoTOPO.userClick();
         w.state.PGMmessage.setText("");
         w.state.Option6ImportNatGeoTOPO.userClick();
       },
       1},
      {"a display format chosen", [](auto& w) { w.state.OptionMapPostbyTRACKwLines.userClick(); }, 1},
      {"the file selection opened", [](auto& w) { w.state.autoimportbrowse.userClick(); }, 0},
      {"timed posting switched on: no saved setting", [](auto& w) { w.state.timedautoimport.userClick(); }, 0},
      {"a tactical name typed again as it is", [](auto& w) { w.state.slots[3].Teamname.userEdit("Tac3"); }, 0},
      {"a callsign typed in other letter case: the file holds it in capitals",
       [](auto& w) { w.state.slots[1].CallsignID.userEdit("call id-1"); }, 0},
  };
  for (const auto& c : cases) {
    testing::TestWorld w;
    testing::installSettingsHandlers(w.ctx);
    savesettings(w.ctx);
    EXPECT_EQ(writesDuring(w, [&] { c.act(w); }), c.writes) << c.action;
  }
}

// What the start-up fills in by default (the import files) is no change of the operator's.
TEST_F(SettingsTest, AFirstRunWritesNoFileUntilASettingChanges) {
  Form_Load(ctx, "");
  state.DisplaySend.userClick();
  EXPECT_FALSE(world.hasFile(kConfigFileName));
  state.soundon.userClick();
  EXPECT_NE(world.file(kConfigFileName).find("\"IMPORTPATHSTREETATLAS\",\"" + workFile("pinplotSA5now.txt")),
            std::string::npos);
}

TEST_F(SettingsTest, NothingIsWrittenWhileTheFileIsReadAndItIsWrittenAtTheEnd) {
  world.writeFile(kConfigFileName, ConfigText()
                                       .record("MAPTYPE", "\"NatGeoTOPO\"")
                                       .record("MAPBYTACTICAL", "1")
                                       .record("CREATEMAPFILEOZI", "#FALSE#")
                                       .record("SOUND", "0")
                                       .line(14, "45")
                                       .text());
  const ino_t beforeReading = fileNumber(world);
  int changesWhileLoading = 0;
  int writtenWhileLoading = 0;
  state.observe([&](const Field&, Attr) {
    if (!state.settingsLoading()) return;
    ++changesWhileLoading;
    if (fileNumber(world) != beforeReading) ++writtenWhileLoading;
  });
  getsettings(ctx, settingsLinks());
  EXPECT_GT(changesWhileLoading, 0);
  EXPECT_EQ(writtenWhileLoading, 0);
  EXPECT_NE(fileNumber(world), beforeReading) << "the reading ends with the file written whole";
}

}  // namespace
}  // namespace pinplot
