/*
 * Runs the archive export against a scratch directory and checks what ends up on disk, on the
 * button and in the status text. The fixture lays down the four source files and records each
 * status message. A test then plants archives under data or removes a source, calls
 * exportarchive_Click directly and reads the results back. Planted archives and sources have
 * different contents, so a test can tell a moved file from one that was already there. The cases
 * together fix how a number is chosen, what counts as holding one, and what remains after a copy
 * fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mapfiles/archives.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

class ArchiveExportTest : public WorldTest {
 protected:
  void SetUp() override {
    // The content repeats the lower-case source name, so "pinplot.rxf content" found in
    // data/pinplot01.RXF proves which source was copied there.
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"})
      world.writeFile(name, std::string(name) + " content\r\n");
    state.exportarchive.setVisible(true);
    // Every text is kept in order, because the final message alone would not show the notices
    // given for the numbers passed over.
    state.observe([this](const Field& f, Attr a) {
      if (&f == &state.PGMmessage && a == Attr::Text) statuses.push_back(f.text());
    });
  }
  // The number is text and must already be padded, as in "01". Passing fewer extensions plants a
  // partial archive, which is how the tests find out which files hold a number.
  void makeArchive(const std::string& number, std::vector<std::string> extensions = {".TXF", ".RXF", ".MXF", ".WPT"}) {
    std::filesystem::create_directories(world.root / "data");
    for (const std::string& ext : extensions) world.writeFile("data/pinplot" + number + ext, "old " + ext);
  }
  std::vector<std::string> statuses;
};

TEST(ArchiveNumberText, TwoDigitsBelowTenPlainAbove) {
  EXPECT_EQ(archiveNumberText(1), "01");
  EXPECT_EQ(archiveNumberText(9), "09");
  EXPECT_EQ(archiveNumberText(10), "10");
  EXPECT_EQ(archiveNumberText(123), "123");
}

TEST_F(ArchiveExportTest, FirstExportMakesDataAndMovesTheFourFiles) {
  exportarchive_Click(ctx);
  EXPECT_EQ(world.file("data/pinplot01.TXF"), "pinplot.txf content\r\n");
  EXPECT_EQ(world.file("data/pinplot01.RXF"), "pinplot.rxf content\r\n");
  EXPECT_EQ(world.file("data/pinplot01.MXF"), "pinplot.mxf content\r\n");
  EXPECT_EQ(world.file("data/pinplot01.WPT"), "pinplot.wpt content\r\n");
  for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) EXPECT_FALSE(world.hasFile(name));
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot01.MXF");
  EXPECT_EQ(state.exportarchive.caption(), "Data files have been Archived.");
  EXPECT_FALSE(state.exportarchive.visible());
  EXPECT_EQ(world.sound.beeps, 1);
}

// With 01 and 02 planted, the export gives one notice for each and settles on 03, so exactly three
// messages are expected, in that order.
TEST_F(ArchiveExportTest, NumbersInUseAreAnnouncedAndSkipped) {
  makeArchive("01");
  makeArchive("02");
  exportarchive_Click(ctx);
  const std::vector<std::string> expected = {
      "./data/pinplot01.TXF Already in use... assign next higher number",
      "./data/pinplot02.TXF Already in use... assign next higher number", "Exported as ./data/pinplot03.MXF"};
  EXPECT_EQ(statuses, expected);
  EXPECT_TRUE(world.hasFile("data/pinplot03.WPT"));
  EXPECT_EQ(world.file("data/pinplot01.TXF"), "old .TXF") << "an archive in use is never overwritten";
  EXPECT_EQ(world.sound.beeps, 1) << "one beep for the export, none for each archive in use";
}

// Each of the numbers 1 to 9 is planted with its .MXF alone, so this also shows that a marker file
// without its companions is enough to hold a number.
TEST_F(ArchiveExportTest, TenthArchiveHasNoLeadingZeroOrBlank) {
  for (int n = 1; n <= 9; ++n) makeArchive(archiveNumberText(n), {".MXF"});
  exportarchive_Click(ctx);
  EXPECT_TRUE(world.hasFile("data/pinplot10.TXF"));
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot10.MXF");
}

// The .WPT does not count when a number is tested, so the export takes 01 and replaces the planted
// "old .WPT" there.
TEST_F(ArchiveExportTest, LoneWaypointCopyDoesNotHoldItsNumber) {
  makeArchive("01", {".WPT"});
  exportarchive_Click(ctx);
  EXPECT_EQ(world.file("data/pinplot01.WPT"), "pinplot.wpt content\r\n");
}

// OziExplorer's live mode writes no waypoint file (nor does a run whose operator deleted it): the
// MapTech files move all the same, so the next export holds only what came after.
TEST_F(ArchiveExportTest, WithoutAWaypointFileTheMapTechFilesAreArchivedAndRemoved) {
  std::filesystem::remove(world.root / "pinplot.wpt");
  exportarchive_Click(ctx);
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot01.MXF");
  for (const char* ext : {".TXF", ".RXF", ".MXF"}) EXPECT_TRUE(world.hasFile(std::string("data/pinplot01") + ext)) << ext;
  EXPECT_FALSE(world.hasFile("data/pinplot01.WPT"));
  for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf"}) EXPECT_FALSE(world.hasFile(name)) << name;
  EXPECT_FALSE(state.exportarchive.visible());
  EXPECT_EQ(world.sound.beeps, 1);

  // The first export moved the sources away, so they are put back with new content. Number 01 is
  // now held, which sends this export to 02.
  world.writeFile("pinplot.mxf", "next\r\n");
  world.writeFile("pinplot.txf", "next\r\n");
  world.writeFile("pinplot.rxf", "next\r\n");
  exportarchive_Click(ctx);
  EXPECT_EQ(world.file("data/pinplot02.MXF"), "next\r\n") << "only the positions since the first export";
  EXPECT_FALSE(world.hasFile("data/pinplot02.WPT"));
}

// The sixty-first export: still one beep.
TEST_F(ArchiveExportTest, ManyArchivesInUseStillGiveOneBeep) {
  for (int n = 1; n <= 60; ++n) makeArchive(archiveNumberText(n), {".TXF"});
  exportarchive_Click(ctx);
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot61.MXF");
  EXPECT_EQ(world.sound.beeps, 1);
}

struct MissingSourceCase {
  const char* missing;
  // Extensions expected in data after the failure. Those of the four that are not listed must be
  // absent.
  std::vector<std::string> copied;
  const char* fault;
};

TEST_F(ArchiveExportTest, AMissingMapTechSourceEndsTheExportWithNothingDeleted) {
  const MissingSourceCase cases[] = {
      {"pinplot.txf", {}, "the first copy fails: nothing is copied"},
      {"pinplot.mxf", {".TXF", ".RXF"}, "the third copy fails: the two before it stay copied"},
  };
  for (const MissingSourceCase& c : cases) {
    // Puts back all four sources and makes the button visible again, so that each case starts from
    // a full set before one file is taken away.
    SetUp();
    // A partial archive left by an earlier case would hold 01 and move the export to another
    // number.
    std::filesystem::remove_all(world.root / "data");
    std::filesystem::remove(world.root / c.missing);
    exportarchive_Click(ctx);
    EXPECT_EQ(state.PGMmessage.text(), "ERR53 File not found in SUBexportarchive") << c.fault;
    for (const char* ext : {".TXF", ".RXF", ".MXF", ".WPT"}) {
      const bool expected = std::find(c.copied.begin(), c.copied.end(), ext) != c.copied.end();
      EXPECT_EQ(world.hasFile(std::string("data/pinplot01") + ext), expected) << c.fault << ext;
    }
    // Sources are deleted only once the copying has succeeded, so the files already copied must
    // still be here too.
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) {
      if (name != std::string(c.missing)) {
        EXPECT_TRUE(world.hasFile(name)) << c.fault << name;
      }
    }
    EXPECT_TRUE(state.exportarchive.visible()) << c.fault;
    EXPECT_EQ(state.exportarchive.caption(), "Archive Data Files") << c.fault;
    EXPECT_EQ(world.sound.beeps, 1) << c.fault << ": an export that ended early beeps once too";
    // SetUp does not reset the count, and the next case expects exactly one beep again.
    world.sound.beeps = 0;
  }
}

// The first attempt stops at the missing .mxf with 01.TXF and 01.RXF already copied. Those two
// hold 01, so the repeated export goes to 02 as a full set.
TEST_F(ArchiveExportTest, AfterAnIncompleteExportTheNextUsesTheNextNumber) {
  std::filesystem::remove(world.root / "pinplot.mxf");
  exportarchive_Click(ctx);
  world.writeFile("pinplot.mxf", "m\r\n");
  exportarchive_Click(ctx);
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot02.MXF");
}

}  // namespace
}  // namespace pinplot
