// pinplot.cfg damaged on disk (cut short, a value that does not convert) or not writable: the
// original is kept as pinplot.cfg.old and the status line says so; a save that fails warns.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "config/settings_fixture.h"

namespace pinplot {
namespace {

using testing::ConfigText;
using testing::SettingsTest;

constexpr const char* kDamagedNotice =
    "pinplot.cfg was cut short or held a setting that could not be read: the original is kept as pinplot.cfg.old";
constexpr const char* kSaveWarning = " WARNING!!! Saving settings failed (see pinplot.err)";

// The cut comes right after the first occurrence of what, which must be in the text: without a
// match the sum of npos and its length wraps to a small number and almost everything is cut.
std::string cutAfter(const std::string& text, const std::string& what) { return text.substr(0, text.find(what) + what.size()); }

TEST_F(SettingsTest, ADamagedFileIsKeptAsOldAndTheOperatorIsTold) {
  // The port is five digits long so that a cut after "101" leaves a number that still converts;
  // only the missing rest of the file can give the damage away.
  const std::string whole = ConfigText().record("TELNETPORT", "10152").text();
  const struct {
    std::string content;
    const char* fault;
  } cases[] = {
      {whole.substr(0, 40), "cut inside the header line"},
      {cutAfter(whole, "CALL ID-2\r\n"), "cut at a line end inside the positional lines"},
      {cutAfter(whole, "\"TELNETPORT\",101"), "cut inside a record: the port would read 101"},
      {cutAfter(whole, "\"TACTICALTEAM3\",\"Tac3\"\r\n"), "cut at a line end among the records every file holds"},
      {whole.substr(0, whole.size() - 2), "the last line's end cut off"},
      {ConfigText().without("SOUND").text(), "a record missing"},
      {ConfigText().record("TELNETPORT", "port").text(), "a number that does not read"},
      {ConfigText().record("TRACKCALLID6", "7").text(), "a check box value out of range"},
      {ConfigText().line(10, "yes").text(), "a positional check box that does not read"},
      {ConfigText().without("DETECTOBJECTS").text(), "a later record missing while one after it is there"},
  };
  for (const auto& c : cases) {
    // Without this, the copy kept for the case before would still be there, and a load that kept
    // nothing would be judged by that stale file.
    std::filesystem::remove(world.root / kOldConfigFileName);
    load(c.content);
    EXPECT_EQ(world.file(kOldConfigFileName), c.content) << c.fault;
    EXPECT_EQ(state.PGMmessage.text(), kDamagedNotice) << c.fault;
    // Records that were missing have to be back: the content without SOUND is one line shorter
    // than whole, and the file written after reading it has as many lines as whole again.
    EXPECT_EQ(splitLines(saved()).size(), splitLines(whole).size())
        << c.fault << ": the reading still ends with the file written whole";
  }
}

TEST_F(SettingsTest, AWholeFileFromThisOrAnEarlierVersionIsNoDamage) {
  // The cut at this key falls on a line start and leaves out all records from there on, which is
  // how an older file ends. A gap is different: DETECTOBJECTS missing with a later record present
  // counts as damage in the test above.
  const std::string later = "\"TELNETRECONNECT\"";
  const std::string whole = ConfigText().text();
  const struct {
    std::string content;
    const char* what;
  } cases[] = {
      {whole, "the file as written"},
      {whole.substr(0, whole.find(later)), "a file from before the records added later"},
      {ConfigText().positionalOnly().text(), "a file from before the records"},
      {ConfigText().record("MAPTYPE", "\"maptechSTD\"").record("MAPDATAFORMAT", "\"OptionMapPostOTHER\"").text(),
       "the display format written when one is chosen"},
      {ConfigText().record("SOMETHINGNEW", "\"x\"").text(), "a key this version does not know"},
  };
  for (const auto& c : cases) {
    load(c.content);
    // The old copy is not removed between cases, so a case that wrongly creates one makes the
    // cases after it fail too; the first failure is the one to look at.
    EXPECT_FALSE(world.hasFile(kOldConfigFileName)) << c.what;
    EXPECT_EQ(state.PGMmessage.text(), "SavingChanges") << c.what;
  }
}

// Mode 0444 holds for the superuser too, who could otherwise replace it.
TEST_F(SettingsTest, AReadOnlyFileIsLeftAloneAndTheSaveWarns) {
  // Replacing a file by a new one needs write permission on the folder, not on the file, so the
  // mode alone would not stop the save: it has to look at the mode itself.
  const std::filesystem::path cfg = world.root / kConfigFileName;
  world.writeFile(kConfigFileName, "old settings\r\n");
  ::chmod(cfg.c_str(), 0444);
  state.overdue.setText("25");
  savesettings(ctx);
  EXPECT_EQ(world.file(kConfigFileName), "old settings\r\n");
  EXPECT_EQ(state.PGMmessage.text(), kSaveWarning);
  EXPECT_NE(world.file("pinplot.err")
                .find("ERROR  70Permission denied (pinplot.cfg is read-only and is left as it is) in SUB SAVESETTINGS "),
            std::string::npos)
      << world.file("pinplot.err");
  ::chmod(cfg.c_str(), 0644);
}

// The saver's own writes, at the end of an act, warn too, and the warning is what stays.
TEST_F(SettingsTest, TheSaverWarnsWhenAWriteAtTheEndOfAnActFails) {
  installSettingsSaver(ctx);
  const std::filesystem::path cfg = world.root / kConfigFileName;
  world.writeFile(kConfigFileName, "old settings\r\n");
  ::chmod(cfg.c_str(), 0444);
  // The click is the only trigger here; the test does not call savesettings. The warning has to
  // outlast the "SavingChanges" text of the same write.
  state.slots[2].callsigntrack.userClick();
  EXPECT_EQ(world.file(kConfigFileName), "old settings\r\n");
  EXPECT_EQ(state.PGMmessage.text(), kSaveWarning);
  ::chmod(cfg.c_str(), 0644);
  // Another slot is clicked so that there is a new change to save. A save takes all settings from
  // the state, so slot 2's change, which could not be written before, goes into the file with it.
  state.slots[3].callsigntrack.userClick();
  EXPECT_NE(world.file(kConfigFileName), "old settings\r\n") << "the next change is saved once the file may be written";
  EXPECT_EQ(state.PGMmessage.text(), "SavingChanges");
}

}  // namespace
}  // namespace pinplot
