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
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"})
      world.writeFile(name, std::string(name) + " content\r\n");
    state.exportarchive.setVisible(true);
    state.observe([this](const Field& f, Attr a) {
      if (&f == &state.PGMmessage && a == Attr::Text) statuses.push_back(f.text());
    });
  }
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
  EXPECT_EQ(world.sound.beeps, 2) << "the free-number beep and the closing beep";
}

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
  EXPECT_EQ(world.sound.beeps, 4) << "one a number in use, the free-number beep, the closing beep";
}

TEST_F(ArchiveExportTest, TenthArchiveHasNoLeadingZeroOrBlank) {
  for (int n = 1; n <= 9; ++n) makeArchive(archiveNumberText(n), {".MXF"});
  exportarchive_Click(ctx);
  EXPECT_TRUE(world.hasFile("data/pinplot10.TXF"));
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot10.MXF");
}

TEST_F(ArchiveExportTest, LoneWaypointCopyDoesNotHoldItsNumber) {
  makeArchive("01", {".WPT"});
  exportarchive_Click(ctx);
  EXPECT_EQ(world.file("data/pinplot01.WPT"), "pinplot.wpt content\r\n");
}

struct MissingSourceCase {
  const char* missing;
  std::vector<std::string> copied;
  const char* fault;
};

TEST_F(ArchiveExportTest, MissingSourceEndsTheExportWithNothingDeleted) {
  const MissingSourceCase cases[] = {
      {"pinplot.wpt", {".TXF", ".RXF", ".MXF"}, "OziExplorer live mode writes no waypoint file"},
      {"pinplot.txf", {}, "the first copy fails: nothing is copied"},
  };
  for (const MissingSourceCase& c : cases) {
    SetUp();
    std::filesystem::remove_all(world.root / "data");
    std::filesystem::remove(world.root / c.missing);
    exportarchive_Click(ctx);
    EXPECT_EQ(state.PGMmessage.text(), "ERR53 File not found in SUBexportarchive") << c.fault;
    for (const char* ext : {".TXF", ".RXF", ".MXF", ".WPT"}) {
      const bool expected = std::find(c.copied.begin(), c.copied.end(), ext) != c.copied.end();
      EXPECT_EQ(world.hasFile(std::string("data/pinplot01") + ext), expected) << c.fault << ext;
    }
    for (const char* name : {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", "pinplot.wpt"}) {
      if (name != std::string(c.missing)) {
        EXPECT_TRUE(world.hasFile(name)) << c.fault << name;
      }
    }
    EXPECT_TRUE(state.exportarchive.visible()) << c.fault;
    EXPECT_EQ(state.exportarchive.caption(), "Archive Data Files") << c.fault;
  }
}

TEST_F(ArchiveExportTest, AfterAnIncompleteExportTheNextUsesTheNextNumber) {
  std::filesystem::remove(world.root / "pinplot.wpt");
  exportarchive_Click(ctx);
  world.writeFile("pinplot.wpt", "w\r\n");
  exportarchive_Click(ctx);
  EXPECT_EQ(state.PGMmessage.text(), "Exported as ./data/pinplot02.MXF");
}

}  // namespace
}  // namespace pinplot
