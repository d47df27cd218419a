/*
 * Checks how savesettings turns the window state into the configuration file, byte for byte. The
 * file holds 15 positional lines, then a marker line, then keyed records of the form "KEY",value.
 * A typical test changes fields of state, calls savesettings(ctx) and compares the file in the
 * test world with a stored one or looks up single lines. A save yields to the message pump before
 * it touches the old file, so tests hook that yield to start a second save or to raise an error.
 * Failures must leave a record in pinplot.err. The last tests call the layout functions directly,
 * without a window state.
 */
#include "common/release_version.h"
#include "config/settings.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/files.h"
#include "config/config_layout.h"
#include "config/password.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The slots' records are written from the units, which follow the slot table once the program
// has installed the slots' handlers.
class SaveSettingsTest : public WorldTest {
 protected:
  SaveSettingsTest() { installTrackingHandlers(ctx); }
};

// Reads the whole stored file from the test data directory, so a change to the saved layout also
// needs the .cfg files there updated.
std::string expectedFile(const std::string& name) {
  WorkDir data(std::filesystem::path(PINPLOT_TEST_DATA) / "config");
  return data.readAll(name);
}

// The search restarts one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST_F(SaveSettingsTest, TheInitialStateIsSavedInTheExactLayout) {
  savesettings(ctx);
  EXPECT_EQ(world.file(kConfigFileName), expectedFile("initial_settings.cfg"));
  EXPECT_EQ(state.PGMmessage.text(), "SavingChanges");
  // The pump runs once per save. The tests that hook onYield rely on this one yield to get control
  // in the middle of a save.
  EXPECT_EQ(world.pump.yields, 1);
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

// Gives fields values unlike their initial ones, so a record taken from the wrong field or left at
// its default shows up as a difference from changed_settings.cfg. A setting added to the file
// should be changed here too.
TEST_F(SaveSettingsTest, EverySavedSettingIsTakenFromTheState) {
  state.comportnumber = 3;
  state.importpathmaptech = "C:\\maps\\pinplot.txf";
  state.slots[1].CallsignID.setText("kd7abc-9");  // saved in upper case
  state.slots[3].CallsignID.setText("");
  state.slots[4].CallsignID.setText("w1aw");
  state.slots[2].callsigntrack.setValue(0);
  state.slots[3].callsigntrack.setValue(1);
  state.autoassigncheckbox.setValue(0);
  state.overdue.setText("15");
  state.importstyle = "Stdimport";
  state.maptype = "maptechSTD";
  state.soundon.setValue(0);
  state.commport = 3;
  state.commsettings = "4800,N,8,1";
  state.telnetremotehost = "aprs.example.net";
  state.telnetremoteport = 10152;
  state.telnetlogin = "n0call";  // the login name, as typed
  state.telnetpassword = "hunter2";
  state.telnetservercommand = "#filter r/45.5/-122.6/50";
  state.importpathstreetatlas = "C:\\maps\\pinplot.sa5.txt";
  state.designatedngtopomap = "Oregon North";
  state.ODFcheckbox.setValue(1);
  state.menucreatenatgeotopoNowCallfile.setChecked(true);
  state.menucreatestreetatlasfiles.setChecked(false);
  state.OptionMapPostbyTRACKwLines.setValue(1);
  // Slot 6 is stored under a key, CALLID6, while slot 2 has a positional line for its callsign;
  // setting slots of both kinds covers both parts of the file.
  state.slots[6].CallsignID.setText("n7xyz-7");
  state.slots[6].callsigntrack.setValue(1);
  state.CheckTrackOnlyMoving.setValue(1);
  state.slots[1].Teamname.setText("Engine 3");
  state.slots[3].Teamname.setText("");
  state.slots[6].Teamname.setText("medic one");  // tactical names keep their case
  state.CheckMapTacticalNames.setValue(1);
  state.Option7LivePostOzi.setValue(1);
  state.telnetreconnect.setChecked(false);
  state.texteditor = "/usr/bin/mousepad";
  state.updateurl = "https://updates.example.org/pinplot/pinfetchinstructions.txt";
  state.menucreatemapfilegpxkml.setChecked(false);
  state.detectobjects.setValue(0);
  state.kisstcpaddress = "localhost:8001";
  state.comportkiss.setChecked(true);
  state.comportdevice = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  state.telnetfollowunits.setChecked(false);
  state.basemap = "/home/operator/maps/portland.mbtiles";
  state.takmesh = "239.2.3.1:6969";
  state.takmeshttl = 4;
  state.takmeshinterface = "eth1";
  state.takserver = "tak.example.org:8089";
  state.taktls = true;
  state.takcert = "/home/operator/tak/operator.p12";
  state.takca = "/home/operator/tak/truststore.pem";
  state.takkeypassword = "atakatak";
  state.taktype[3] = "a-f-G-U-i-s";
  state.highcontrastmenu.setChecked(true);
  chooseTextSize(state, 150);
  state.mycall = "N0CALL-7 N0CALL-9";
  state.txpath = "WIDE2-1";
  state.txkiss = true;
  state.txaprsis = true;
  state.operationname = "Cedar Ridge search";
  state.operationperiodstart = "2026-12-15 08:00";
  state.operationperiodend = "2026-12-15 20:00";
  state.netname = "Search net";
  state.operatorname = "Jane Doe";
  state.operatorcall = "KF7XYZ";
  state.icsposition = "COML";
  state.homeagency = "County ARES";
  state.operationpaper = "A4";

  savesettings(ctx);

  EXPECT_EQ(world.file(kConfigFileName), expectedFile("changed_settings.cfg"));
}

// Looks for the plain text anywhere in the file, then reads the stored forms back, so a save that
// merely dropped the passwords would fail as well.
TEST_F(SaveSettingsTest, ThePasswordNeverAppearsInTheFile) {
  state.telnetpassword = "s3cret-pa55";
  state.takkeypassword = "k3y-pa55";
  savesettings(ctx);
  const std::string file = world.file(kConfigFileName);
  EXPECT_EQ(file.find("s3cret-pa55"), std::string::npos);
  EXPECT_EQ(file.find("k3y-pa55"), std::string::npos);
  const auto lines = splitLines(file);
  const auto storedUnder = [&lines](const std::string& key) {
    const std::string prefix = "\"" + key + "\",\"";
    for (const auto& line : lines) {
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
    return std::string();
  };
  EXPECT_EQ(passwordFromStored(ctx, storedUnder("TELNETLOGINPASSWORD")), "s3cret-pa55");
  EXPECT_EQ(takKeyPasswordFromStored(ctx, storedUnder("TAKKEYPASSWORD")), "k3y-pa55");
}

// A password typed into the file by hand is accepted as it stands, and so is an empty one; a
// protected one still has to come back as its plain text.
TEST_F(SaveSettingsTest, AStoredValueThatDoesNotUnprotectIsThePasswordItself) {
  EXPECT_EQ(passwordFromStored(ctx, "hunter2"), "hunter2");
  EXPECT_EQ(passwordFromStored(ctx, ""), "");
  EXPECT_EQ(passwordFromStored(ctx, world.secrets.protect("hunter2")), "hunter2");
}

// While the loading flag is set, a save must return before any effect: no file, no change of the
// message, no yield. Otherwise a half-loaded state could overwrite the settings still being read.
TEST_F(SaveSettingsTest, NothingIsWrittenWhileSettingsAreBeingLoaded) {
  state.setSettingsLoading(true);
  state.PGMmessage.setText("LoadingConfiguration");
  savesettings(ctx);
  EXPECT_FALSE(world.hasFile(kConfigFileName));
  EXPECT_EQ(state.PGMmessage.text(), "LoadingConfiguration");
  EXPECT_EQ(world.pump.yields, 0);
}

TEST_F(SaveSettingsTest, ASaveReplacesTheWholeFile) {
  world.writeFile(kConfigFileName, std::string(5000, 'x'));
  savesettings(ctx);
  EXPECT_EQ(world.file(kConfigFileName), expectedFile("initial_settings.cfg"));
}

// The second save runs to its end inside the yield of the first. Mixed output would change the
// line count or move the overdue value away from index 13.
TEST_F(SaveSettingsTest, ASaveStartedDuringTheFirstOneDoesNotInterleave) {
  bool nested = false;
  world.pump.onYield = [&] {
    // The inner save yields as well and calls this hook again; without the flag the saves would
    // nest without end.
    if (nested) return;
    nested = true;
    state.overdue.setText("30");
    savesettings(ctx);
  };
  savesettings(ctx);
  const auto lines = splitLines(world.file(kConfigFileName));
  ASSERT_EQ(lines.size(), 99u);
  EXPECT_EQ(lines[13], "30");
}

TEST_F(SaveSettingsTest, LineBreaksInAValueCannotShiftTheLayout) {
  state.slots[2].CallsignID.setText("AB\r\nCD");
  state.slots[3].Teamname.setText("x\ny");
  savesettings(ctx);
  const auto lines = splitLines(world.file(kConfigFileName));
  ASSERT_EQ(lines.size(), 99u);
  // Carriage return and line feed each become one blank, hence two blanks here and a single one
  // for "x\ny" below.
  EXPECT_EQ(lines[5], "AB  CD");
  // Index 15 is the line right after the 15 positional ones. A line break let through in slot 2's
  // callsign would push the marker down.
  EXPECT_EQ(lines[15], "NEW_CONFIG_FORMAT_BELOW");
  EXPECT_EQ(occurrences(world.file(kConfigFileName), "\"TACTICALTEAM3\",\"x y\"\r\n"), 1u);
}

// A double quote would end a quoted value when the file is read back, and in a positional line
// it would open a quoted item that swallows the lines after it: it is stored as an apostrophe.
TEST_F(SaveSettingsTest, ADoubleQuoteInAValueIsStoredAsAnApostrophe) {
  state.slots[2].CallsignID.setText("\"K1ABC\"");
  state.slots[6].CallsignID.setText("N0\"CALL");
  // The comma stays as it is, because the value is written between quotes; only the inner quotes
  // are replaced.
  state.slots[3].Teamname.setText("Engine \"3\", north");
  state.telnetservercommand = "#filter \"x\"";
  savesettings(ctx);
  const std::string file = world.file(kConfigFileName);
  const auto lines = splitLines(file);
  EXPECT_EQ(lines[5], "'K1ABC'");
  EXPECT_EQ(occurrences(file, "\"CALLID6\",\"N0'CALL\"\r\n"), 1u);
  EXPECT_EQ(occurrences(file, "\"TACTICALTEAM3\",\"Engine '3', north\"\r\n"), 1u);
  EXPECT_EQ(occurrences(file, "\"TELNETSERVERCOMMAND\",\"#filter 'x'\"\r\n"), 1u);
}

// Protecting twice gives two different texts, like the real protector's fresh nonce.
class NonceProtector : public SecretProtector {
 public:
  // The first call turns "hunter3" into "1:hunter3", the next call would give "2:hunter3".
  // unprotect cuts at the first colon only, so a secret may contain colons itself, and text
  // without a colon counts as not protected.
  std::string protect(const std::string& secret) override { return std::to_string(++count_) + ":" + secret; }
  std::optional<std::string> unprotect(const std::string& stored) override {
    const auto colon = stored.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return stored.substr(colon + 1);
  }

 private:
  int count_ = 0;
};

// The number shows where a stored form came from. This protector counts from 1, so the 7 can only
// be the form that was read. The changed password then gets 1, which proves that protect was not
// called before, and the repeated 1 shows that the new form is kept as well.
TEST_F(SaveSettingsTest, AnUnchangedPasswordKeepsItsProtectedFormFromSaveToSave) {
  NonceProtector protector;
  world.platform.use(protector);
  EXPECT_EQ(passwordFromStored(ctx, "PROTECTED:7:hunter2"), "hunter2");
  state.telnetpassword = "hunter2";
  EXPECT_EQ(storedPassword(ctx), "PROTECTED:7:hunter2") << "the form read is written again";
  state.telnetpassword = "hunter3";
  EXPECT_EQ(storedPassword(ctx), "PROTECTED:1:hunter3");
  EXPECT_EQ(storedPassword(ctx), "PROTECTED:1:hunter3");
  // The protector is a local object, so the platform is switched back before it goes out of scope.
  world.platform.use(world.secrets);
}

// A protector that fails with a chosen error number.
class FailingProtector : public SecretProtector {
 public:
  explicit FailingProtector(int number) : number_(number) {}
  std::string protect(const std::string&) override { throw PinplotError(number_); }
  std::optional<std::string> unprotect(const std::string&) override { return std::nullopt; }

 private:
  int number_;
};

class SaveErrorTest : public SaveSettingsTest {};

// The error is thrown from the yield, before the old file is touched, so its content must survive
// whole. The user sees the warning, and pinplot.err names the error.
TEST_F(SaveErrorTest, BadFileModeEndsTheSaveAtOnce) {
  world.writeFile(kConfigFileName, "old settings\r\n");
  world.pump.onYield = [] { throw PinplotError(kBadFileMode); };
  savesettings(ctx);
  world.pump.onYield = nullptr;
  EXPECT_EQ(world.file(kConfigFileName), "old settings\r\n");
  EXPECT_EQ(world.file("pinplot.err"), "\r\nERROR  54Bad file mode in SUB SAVESETTINGS 12/15/2026 2:30:05 PM\r\n");
  EXPECT_EQ(state.PGMmessage.text(), " WARNING!!! Saving settings failed (see pinplot.err)");
}

// Before the record was kept, a failing protection left it out of the file without a word.
TEST_F(SaveErrorTest, APasswordThatCannotBeProtectedKeepsTheRecordItHadAndTheLaterRecordsAreWritten) {
  FailingProtector failing(kPermissionDenied);
  world.platform.use(failing);
  state.telnetpassword = "hunter2";
  savesettings(ctx);
  world.platform.use(world.secrets);
  EXPECT_EQ(world.file(kConfigFileName), expectedFile("initial_settings.cfg")) << "no record before: it stays empty";
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  70Permission denied (the password could not be protected: the saved one is kept) in SUB "
            "SAVESETTINGS 12/15/2026 2:30:05 PM\r\n");
}

TEST_F(SaveErrorTest, AFileThatCannotBeWrittenLeavesTheOldOneInPlace) {
  world.writeFile(kConfigFileName, "old settings\r\n");
  // A limit on the size of a file written, as a full disk does: the new settings do not fit, the
  // error record does.
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  // The limit applies to the whole process, so the old one is kept to be put back. SIGXFSZ is
  // ignored first because its default action would end the test program instead of letting the
  // write fail.
  rlimit previous {};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  // Only the soft limit drops to 200 bytes. The hard limit keeps its value, since an unprivileged
  // process could not raise it again.
  const rlimit small{200, previous.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  savesettings(ctx);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // The signal's handling is restored after the limit, so no write can meet the small limit with
  // the default action in force.
  std::signal(SIGXFSZ, previousSignal);
  EXPECT_EQ(world.file(kConfigFileName), "old settings\r\n");
  EXPECT_NE(world.file("pinplot.err").find(" in SUB SAVESETTINGS "), std::string::npos);
  EXPECT_EQ(state.PGMmessage.text(), " WARNING!!! Saving settings failed (see pinplot.err)");
}

// The number is major * 10000 + minor * 100 + patch: "3.27.67" gives 30000 + 2700 + 67 = 32767.
// The largest accepted result is 2147483647, and one more throws instead of wrapping round.
TEST(ConfigLayout, VersionNumberIsComputedIn32Bits) {
  EXPECT_EQ(versionNumber("2.21.0"), 22100);
  EXPECT_EQ(versionNumber("1.0.7"), 10007);
  EXPECT_EQ(versionNumber("3.27.67"), 32767);
  EXPECT_EQ(versionNumber("3.27.68"), 32768) << "past 16 bits";
  EXPECT_EQ(versionNumber("10.2.3"), 100203);
  EXPECT_EQ(versionNumber("214748.36.47"), 2147483647);
  EXPECT_THROW(versionNumber("214748.36.48"), PinplotError);
  // Ties the test to the release version, so raising PINPLOT_VERSION means changing this number
  // too.
  EXPECT_EQ(versionNumber(PINPLOT_VERSION), 22100);
}

// Text is quoted, numbers and truth values are not, and a record without a value ends right after
// its comma.
TEST(ConfigLayout, ValueFormsAreWrittenAsTheFileExpects) {
  EXPECT_EQ(configRecordLine("MAPTYPE", ConfigValue(std::string("streetatlas50"))), "\"MAPTYPE\",\"streetatlas50\"");
  EXPECT_EQ(configRecordLine("TELNETPORT", ConfigValue(std::int64_t{-14580})), "\"TELNETPORT\",-14580");
  EXPECT_EQ(configRecordLine("CREATEMAPFILEOZI", ConfigValue(true)), "\"CREATEMAPFILEOZI\",#TRUE#");
  EXPECT_EQ(configRecordLine("CREATEMAPFILEOZI", ConfigValue(false)), "\"CREATEMAPFILEOZI\",#FALSE#");
  EXPECT_EQ(configRecordLine("DESIGNATEDNGTOPOMAP", ConfigValue(NoValue{})), "\"DESIGNATEDNGTOPOMAP\",");
  EXPECT_EQ(checkBoxText(0), " 0 ");
  // Adding or removing a record or positional line changes these counts, and with them the 99
  // lines and the fixed indexes used in the tests above.
  EXPECT_EQ(configRecords().size(), 84u);
  EXPECT_EQ(positionalLines().size(), 15u);
}

}  // namespace
}  // namespace pinplot
