/*
 * Checks that the state of the tracked units outlives a run through a tab-separated text file. The
 * first tests work on text alone: unitsFileText writes a Units, readUnitsFile gives back one
 * optional unit per slot, or nothing for a text it cannot accept. The fixture tests send reports
 * through a context with the keeper installed and then look at the file left in the test folder. A
 * later run is played by a fresh window state and fresh memos over the same folder, so whatever it
 * shows must have come from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "mapfiles/archives.h"
#include "pipeline/inspect_data_line.h"
#include "tracking/tracking.h"
#include "tracking/tracking_fixture.h"
#include "tracking/units.h"
#include "tracking/units_file.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

// The first line must match: a text opening with another header, or an empty one, is unreadable as
// a whole.
constexpr const char* kFirst = "pinplot units 1\n";
// Fourteen fields parted by tabs. The last shows the escapes: %25 is a percent sign, %09 a tab and
// %0D a carriage return, so received text can neither end a field nor a line.
constexpr const char* kUnitLine =
    "unit\t1\tKF7ABC-9\tstation\t45.52\t-122.68\t45.5200, -122.68\t29955750\t1797345065\t12/15/2026 2:31:05 PM\t"
    "new\t0\t0\tKF7ABC-9>APRS:!4531.20N/12240.80W>%25 off%09duty%0D\n";

TEST(UnitsFile, KeepsEveryByteAndNumberOfAUnitAcrossWriteAndRead) {
  Units units;
  // The tab would split the field and the percent sign would start an escape if either were
  // written as it stands.
  units.setCallsign(3, "SAR/1 \t%");
  units.setObject(3, true);
  // The coordinates need all 17 digits to come back as the same doubles, and the stored text is
  // deliberately shorter, so neither can be rebuilt from the other.
  units.setPosition(3, GeoPoint{-33.858333333333334, 151.21333333333334}, "-33.858, 151.21333");
  units.setHeard(3, 29955750, "12/15/2026 2:31:05 PM", 1797345065);
  units.setMovement(3, Movement::NotMoving);
  units.setEmergency(3, true);
  // The explicit length of 22 counts the line ending, the control byte and the byte above ASCII,
  // which have to survive as they are.
  units.setLastLine(3, std::string("NETCTL>APRS:;SAR/1\r\n\x01\xE9", 22));
  units.addTrackPoint(3, {{-33.85, 151.2}, 1797345000});
  units.addTrackPoint(3, {{-33.858333333333334, 151.21333333333334}, 1797345065});
  // A unit with a callsign alone: its position must come back absent, not as 0, 0.
  units.setCallsign(6, "W7GPS-1");
  const std::string text = unitsFileText(units);
  const std::optional<SavedUnits> saved = readUnitsFile(text);
  // Asserted rather than expected, because the lines below dereference the result.
  ASSERT_TRUE(saved) << text;
  ASSERT_TRUE((*saved)[3]);
  const Unit& back = *(*saved)[3];
  EXPECT_EQ(back.callsign, units[3].callsign);
  EXPECT_TRUE(back.object);
  EXPECT_EQ(back.position->latitude, units[3].position->latitude) << "exactly, not rounded";
  EXPECT_EQ(back.storedLocation, units[3].storedLocation);
  EXPECT_EQ(back.heardMinute, 29955750);
  EXPECT_EQ(back.heardUtc, 1797345065);
  EXPECT_EQ(back.heardShown, units[3].heardShown);
  EXPECT_EQ(back.movement, Movement::NotMoving);
  EXPECT_TRUE(back.emergency);
  EXPECT_EQ(back.lastLine, units[3].lastLine);
  ASSERT_EQ(back.track.size(), 2u);
  EXPECT_EQ(back.track[1].heardUtc, 1797345065);
  ASSERT_TRUE((*saved)[6]);
  EXPECT_FALSE((*saved)[6]->position);
  // A slot never given anything has no unit after reading, which differs from having an empty one.
  EXPECT_FALSE((*saved)[1]);
  // Written, read and written again, the file is the same.
  Units again;
  for (int n = 1; n <= kSlotCount; ++n) {
    if ((*saved)[static_cast<std::size_t>(n)]) again.restore(n, *(*saved)[static_cast<std::size_t>(n)]);
  }
  // Comparing whole texts covers what no expectation above names, such as the longitude and the
  // first track point.
  EXPECT_EQ(unitsFileText(again), text);
}

struct FileCase {
  const char* fault;  // what the case catches
  std::string text;
  bool readable;
  int points;  // slot 1's track, when readable
};

// GoogleTest finds this overload by the argument's type and prints the fault in place of the
// struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.fault; }

// The cases part two kinds of damage. An unfinished last line, as a stopped program leaves it,
// costs only that line; a finished line with a bad value, such as latitude 95 or %2 with one hex
// digit, makes the whole text unreadable. The third case swaps only the callsign of the unit line,
// so the lost track can have no other cause.
const FileCase kFileCases[] = {
    {"a whole file", std::string(kFirst) + kUnitLine + "point\t1\t45.52\t-122.68\t1797345065\n", true, 1},
    {"a last line cut short by the program's end is left out",
     std::string(kFirst) + kUnitLine + "point\t1\t45.52\t-122.68\t1797345065\npoint\t1\t45.5", true, 1},
    {"a later unit line of another callsign starts without the track",
     std::string(kFirst) + kUnitLine + "point\t1\t45.52\t-122.68\t1\nunit\t1\tW7GPS-1" +
         std::string(kUnitLine).substr(std::string("unit\t1\tKF7ABC-9").size()),
     true, 0},
    {"a clear line empties the track", std::string(kFirst) + kUnitLine + "point\t1\t45.52\t-122.68\t1\nclear\t1\n", true, 0},
    {"another program's file", "pinplot settings 1\n", false, 0},
    {"an empty file", "", false, 0},
    {"a slot past eight", std::string(kFirst) + "clear\t9\n", false, 0},
    {"a point off the earth", std::string(kFirst) + kUnitLine + "point\t1\t95\t-122.68\t1\n", false, 0},
    {"a movement word not known", std::string(kFirst) + "unit\t1\tA\tstation\t\t\t\t0\t0\t\tflying\t0\t0\t\n", false, 0},
    {"a broken escape", std::string(kFirst) + "unit\t1\tA%2\tstation\t\t\t\t0\t0\t\tnew\t0\t0\t\n", false, 0},
};

class UnitsFileReading : public ::testing::TestWithParam<FileCase> {};

TEST_P(UnitsFileReading, TellsADamagedFileFromAWholeOne) {
  const FileCase& c = GetParam();
  const std::optional<SavedUnits> saved = readUnitsFile(c.text);
  ASSERT_EQ(saved.has_value(), c.readable) << c.fault;
  // An unreadable text has no slots to look into, so points is not used for it.
  if (!c.readable) return;
  ASSERT_TRUE((*saved)[1]) << c.fault;
  EXPECT_EQ((*saved)[1]->track.size(), static_cast<std::size_t>(c.points)) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitsFileReading, ::testing::ValuesIn(kFileCases));

class UnitsKeeperTest : public TrackingTest {
 protected:
  UnitsKeeperTest() {
    installUnitsKeeper(ctx);
    restoreUnits(ctx);
  }
  // Goes in as a line from the serial port would, so the units file is filled by the real handling
  // of reports and not by setters.
  void report(const std::string& line) { inspectdataline(ctx, line, LineSource::Serial); }
};

// What a run kept, a new run (a new world over the same folder) shows: the unit, its track, its
// emergency, in the units and in the slot table.
TEST_F(UnitsKeeperTest, ANewRunShowsTheUnitsAsTheLastLeftThem) {
  report("KF7ABC-9>APRS,WIDE2-1:!4531.20N/12240.80W>Team 1\r");
  world.clock.advanceSeconds(60);
  report("KF7ABC-9>APRS,WIDE2-1:!4532.20N/12240.80W>Team 1\r");
  report("KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/\r");
  // An object report: TEAM1 sends it, but LEADER is the name that takes slot 2.
  report("TEAM1>APRS:;LEADER   *092345z4903.50N/07201.75W>\r");
  const Unit before = unitsOf(ctx)[1];
  const std::string location = slot(1).callsignlocation.text();
  const std::string heard = world.state.slots[1].LabelCallidLetter.toolTip();
  // Without an emergency in the first run, the later checks on it would prove nothing.
  ASSERT_TRUE(before.emergency);

  // The platform and folder are shared while the window state and memos are new, so nothing in
  // memory passes from the first run to this one.
  MainWindowState again;
  Memos memos;
  Context next{again, world.platform, world.dir, world.errors, memos};
  installTrackingHandlers(next);
  installUnitsKeeper(next);
  // Slot 1 is named beforehand and slot 2 left free, which covers both ways a saved unit can find
  // its slot.
  again.slots[1].CallsignID.setText("KF7ABC-9");  // as pinplot.cfg gives it back
  unitsOf(next).setMessageMarks(1, 2, 1);          // as the messages file, read before, gives them
  restoreUnits(next);
  const Units& units = unitsOf(next);
  EXPECT_EQ(units[1].unreadMessages, 2) << "the messages are not the units file's";
  EXPECT_EQ(units[1].pendingMessages, 1);
  EXPECT_EQ(units[1].track.size(), before.track.size());
  EXPECT_EQ(units[1].heardShown, before.heardShown);
  EXPECT_EQ(units[1].movement, before.movement);
  EXPECT_TRUE(units[1].emergency);
  EXPECT_EQ(units[2].callsign, "LEADER") << "a slot the settings left free takes its unit back";
  EXPECT_TRUE(units[2].object) << "an object stays an object";
  EXPECT_EQ(again.slots[1].callsignlocation.text(), location);
  EXPECT_EQ(again.slots[1].CallIDLastHeard.caption(), std::string(kEmergencyCaption) + " 2:31 PM");
  EXPECT_TRUE(again.EmergencyBlinkTimer.enabled());
  EXPECT_EQ(again.slots[1].LabelCallidLetter.toolTip(), heard);
  EXPECT_EQ(again.slots[2].CallsignID.text(), "LEADER");
  EXPECT_EQ(units[1].heardMinute, before.heardMinute);

  // The operator clears the emergency: the next run does not raise it again.
  again.slots[1].CallIDLastHeard.userClick();
  MainWindowState third;
  Memos thirdMemos;
  Context last{third, world.platform, world.dir, world.errors, thirdMemos};
  installTrackingHandlers(last);
  third.slots[1].CallsignID.setText("KF7ABC-9");
  restoreUnits(last);
  EXPECT_FALSE(unitsOf(last)[1].emergency);
  // Without the emergency the caption is the plain time heard again, no longer led by the
  // emergency caption.
  EXPECT_EQ(third.slots[1].CallIDLastHeard.caption(), before.heardShown);
}

TEST_F(UnitsKeeperTest, ADamagedFileIsKeptAsOldAndTheOperatorToldOnce) {
  // The header is right but the unit line stops after three fields, so the text is refused for its
  // content.
  world.writeFile(kUnitsFileName, "pinplot units 1\nunit\t1\tgarbage\n");
  MainWindowState again;
  Memos memos;
  Context next{again, world.platform, world.dir, world.errors, memos};
  installTrackingHandlers(next);
  installUnitsKeeper(next);
  again.slots[1].CallsignID.setText("KF7ABC-9");
  restoreUnits(next);
  EXPECT_EQ(world.file(kUnitsOldFileName), "pinplot units 1\nunit\t1\tgarbage\n");
  // A search from position 0 backwards can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(world.file(kUnitsFileName).rfind("pinplot units 1\n", 0), 0u) << "started anew";
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_NE(world.dialogs.shown[0].prompt.find(kUnitsOldFileName), std::string::npos);
  EXPECT_EQ(again.slots[1].callsignlocation.text(), "(latitude/longitude)");
  // The file now at that name is the one started anew, so a second restore has nothing to complain
  // of and the count of dialogs stays at one.
  restoreUnits(next);
  EXPECT_EQ(world.dialogs.shown.size(), 1u);
}

// A file appended to for a long operation is written anew, whole and short, from time to time.
TEST_F(UnitsKeeperTest, TheFileStaysBoundedOverALongOperation) {
  std::size_t largest = 0;
  for (int i = 0; i < 30000; ++i) {
    // The batch joins the setters of one round into one change, as a received report does.
    const Units::Batch batch(unitsOf(ctx));
    unitsOf(ctx).setCallsign(1, "KF7ABC-9");
    unitsOf(ctx).setHeard(1, i, std::to_string(i), i);
    // Every second round adds a point, 15000 in all, and the latitude steps through 45.000 to
    // 45.098, so neighbouring points differ.
    if (i % 2 == 0) unitsOf(ctx).addTrackPoint(1, {{45.0 + (i % 100) * 1e-3, -122.0}, i});
    // Sampled while growing as well as at the end, since a file that swelled and was then
    // shortened would pass a final check alone.
    if (i % 1000 == 0) largest = std::max(largest, world.file(kUnitsFileName).size());
  }
  const std::optional<SavedUnits> saved = readUnitsFile(world.file(kUnitsFileName));
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)[1]->heardMinute, 29999);
  EXPECT_EQ((*saved)[1]->track.size(), kTrackLimit);
  EXPECT_LT(world.file(kUnitsFileName).size(), 4'000'000u);
  EXPECT_LT(largest, 4'000'000u);
}

// A link planted at the units file's name is never written through: the whole file takes the
// link's place, and an append (of received text) is refused.
TEST_F(UnitsKeeperTest, NeverWritesThroughALinkPlantedAtTheUnitsFile) {
  namespace fs = std::filesystem;
  world.writeFile("elsewhere", "someone else's\r\n");
  // Creating the link throws if the name is taken, so the test also relies on the fixture having
  // left no units file yet.
  fs::create_symlink(world.root / "elsewhere", world.root / kUnitsFileName);
  report("KF7ABC-9>APRS,WIDE2-1:!4531.20N/12240.80W>Team 1\r");
  EXPECT_FALSE(fs::is_symlink(world.root / kUnitsFileName)) << "the whole file in the link's place";
  ASSERT_TRUE(readUnitsFile(world.file(kUnitsFileName)));

  // The regular file from the first report goes away and a link takes its name, so the next change
  // meets the link at an append.
  fs::remove(world.root / kUnitsFileName);
  fs::create_symlink(world.root / "elsewhere", world.root / kUnitsFileName);
  world.clock.advanceSeconds(60);
  report("KF7ABC-9>APRS,WIDE2-1:!4532.20N/12240.80W>Team 1\r");
  EXPECT_TRUE(fs::is_symlink(world.root / kUnitsFileName));
  // Read after both reports, so this covers the whole write as well as the refused append.
  EXPECT_EQ(world.file("elsewhere"), "someone else's\r\n");
}

TEST_F(UnitsKeeperTest, AFreshStartForgetsWhereTheUnitsWereButNotWhoTheyAre) {
  installDataFileManagementHandlers(ctx);
  // The fresh start knows nothing of the units by itself here; this hook is what makes it forget
  // their state.
  onFreshStart(ctx, [this] { forgetUnitsState(ctx); });
  report("KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/\r");
  ASSERT_TRUE(unitsOf(ctx)[1].emergency);
  unitsOf(ctx).setMessageMarks(1, 1, 0);
  // Queued before the click, because the questions come up while the click is being handled.
  world.dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
  state.killeverything.userClick();
  const Unit& unit = unitsOf(ctx)[1];
  EXPECT_EQ(unit.callsign, "KF7ABC-9");
  EXPECT_EQ(unit.unreadMessages, 1) << "the messages outlive a fresh start";
  EXPECT_TRUE(unit.track.empty());
  EXPECT_FALSE(unit.emergency);
  EXPECT_EQ(slot(1).callsignlocation.text(), "(latitude/longitude)");
  // The file is checked besides the memory: a track left in it would come back with the next run.
  const std::optional<SavedUnits> saved = readUnitsFile(world.file(kUnitsFileName));
  ASSERT_TRUE(saved && (*saved)[1]);
  EXPECT_TRUE((*saved)[1]->track.empty());
  EXPECT_FALSE((*saved)[1]->position);
}

}  // namespace
}  // namespace pinplot
