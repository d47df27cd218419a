// The writer against a working directory that misbehaves: read-only, data files that are
// directories or read-only, files deleted or edited by hand between reports. Every failure is
// recorded, the intake guard is released, nothing else is lost, and the next report goes on.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "mapfiles/map_file_cache.h"
#include "mapfiles/writer_support.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::kDataFiles;
using testing::Writer;

// File access as an ordinary user for the scope: root passes every permission check.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_) {
      ::setfsgid(65534);
      ::setfsuid(65534);
    }
  }
  ~AsOrdinaryUser() {
    if (wasRoot_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

void setMode(const fs::path& path, fs::perms mode) { fs::permissions(path, mode, fs::perm_options::replace); }

constexpr auto kWritableByAll = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
constexpr auto kReadOnlyDirectory = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// An error file the ordinary user can append to, in a directory it cannot change.
void makeReadOnly(Writer& w) {
  w.world.writeFile("pinplot.err", "");
  setMode(w.world.root / "pinplot.err", kWritableByAll);
  setMode(w.world.root, kReadOnlyDirectory);
}

// The writer went through to its end and says which data file failed first.
void expectWriterFinished(const Writer& w, const std::string& firstFailed) {
  EXPECT_FALSE(w.world.state.intakePaused());
  EXPECT_EQ(w.world.state.PGMmessage.text(), " WARNING!!! Saving Files failed on " + firstFailed + " (see pinplot.err)");
}

TEST(SaveFilesFaults, AReadOnlyWorkingDirectoryRecordsEveryStatementThatFails) {
  Writer w;
  w.everyStageOn();
  w.report(1, "N0CALL", "45.5", "-122.5");
  makeReadOnly(w);
  {
    AsOrdinaryUser user;
    w.save();
  }
  const std::vector<int> expected = {
      70, 70, 70, 70, 70, 52, 52, 52, 52, 52,  // MapTech: five opens, five writes
      70, 52, 52,                              // waypoint file: open, header, waypoint
      70, 52, 52,                              // track file: open, header, track point
      70, 70, 70,                              // GPX, KML and the live link, each written whole
      70, 52,                                  // Street Atlas file
      70,                                      // Street Atlas NOW: the new file
      70, 52,                                  // TOPO! file
      70,                                      // TOPO! now
      70,                                      // callsign-now
      70, 52};                                 // SPOTFIRES
  EXPECT_EQ(w.savefilesErrors(), expected);
  expectWriterFinished(w, "pinplot.txf");
  for (const std::string& name : kDataFiles) EXPECT_FALSE(w.world.hasFile(name)) << name;

  // Writable again: the next report writes everything.
  setMode(w.world.root, fs::perms::owner_all | kReadOnlyDirectory);
  w.world.writeFile("pinplot.err", "");
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  EXPECT_TRUE(w.savefilesErrors().empty());
  for (const std::string& name : kDataFiles) EXPECT_TRUE(w.world.hasFile(name)) << name;
}

TEST(SaveFilesFaults, InAReadOnlyDirectoryTheNowFilesKeepTheirLastWholeVersion) {
  Writer w;
  w.everyStageOn();
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  w.reportAndSave(2, "K7ABC", "44.9", "-123.1");
  const std::string saNow = w.world.file("pinplotSA5now.txt");
  const std::string topoNow = w.world.file("pinplotNGTOPOnow.txt");
  const std::string gpx = w.world.file("pinplot.gpx");
  const std::string kml = w.world.file("pinplot.kml");
  for (const auto& entry : fs::directory_iterator(w.world.root)) setMode(entry.path(), kWritableByAll);
  makeReadOnly(w);
  w.world.clock.advanceSeconds(60);
  {
    AsOrdinaryUser user;
    w.reportAndSave(1, "N0CALL", "45.6", "-122.5");
  }
  EXPECT_EQ(w.world.file("pinplotSA5now.txt"), saNow);
  EXPECT_EQ(w.world.file("pinplotNGTOPOnow.txt"), topoNow);
  EXPECT_EQ(w.world.file("pinplot.gpx"), gpx);
  EXPECT_EQ(w.world.file("pinplot.kml"), kml);
  // The history files, being writable, grew.
  EXPECT_EQ(w.lines("pinplotSA5.txt").size(), 3u);
  EXPECT_EQ(w.lines("pinplot.mxf").size(), 3u);
  EXPECT_FALSE(w.savefilesErrors().empty());
  expectWriterFinished(w, "pinplot.gpx");
}

TEST(SaveFilesFaults, AReadOnlyDataFileIsRecordedAndTheOthersAreWritten) {
  Writer w;
  w.world.writeFile("pinplot.txf", "");
  setMode(w.world.root / "pinplot.txf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  setMode(w.world.root, fs::perms::all);
  {
    AsOrdinaryUser user;
    w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  }
  EXPECT_EQ(w.savefilesErrors(), (std::vector<int>{70, 52}));
  EXPECT_EQ(w.world.file("pinplot.txf"), "");
  EXPECT_EQ(w.lines("pinplot.mxf").size(), 1u);
  expectWriterFinished(w, "pinplot.txf");
}

TEST(SaveFilesFaults, ADataFileThatIsADirectoryIsRecordedAndTheRestWritten) {
  const struct {
    const char* directory;
    std::vector<int> errors;
    const char* stillWritten;
  } cases[] = {
      {"pinplot.mxf", {75, 75, 52}, "pinplothistory.mxf"},  // duplicate check, open, write
      {"pinplotNGTOPO.txt", {75, 75, 52}, "pinplotNGTOPOnow.txt"},
      {"pinplotSA5now.txt", {75, 75}, "pinplotNGTOPOnow.txt"},      // read, replace
      {"pinplotNGTOPOnow.txt", {75, 75}, "pinplotNGTOPO.txt"},       // read, replace
      // owner check, open, write; the GPX and KML stage reading the track files
      {"pinplotID1.plt", {75, 75, 52, 75}, "pinplotSA5.txt"},
      {"pinplot.wpt", {75, 52}, "pinplotID1.plt"},
      {"pinplot.olt", {75, 52}, "pinplotNGTOPOnowCall.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    Writer w;
    w.everyStageOn();
    fs::create_directory(w.world.root / c.directory);
    fs::create_directory(w.world.root / c.directory / "inside");  // not empty either
    w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
    EXPECT_EQ(w.savefilesErrors(), c.errors);
    EXPECT_TRUE(fs::is_directory(w.world.root / c.directory));
    EXPECT_TRUE(w.world.hasFile(c.stillWritten));
    expectWriterFinished(w, c.directory);
  }
}

TEST(SaveFilesFaults, APreviousVersionCopyThatIsADirectoryLosesNoStation) {
  Writer w;
  w.world.writeFile("pinplotSA5now.txt", "44.9, -123.1, K7ABC, 12, 1, 3\r\n");
  fs::create_directory(w.world.root / "pinplotSA5now.tmp");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.savefilesErrors(), (std::vector<int>{75, 75}));  // delete the copy, keep the copy
  EXPECT_EQ(w.world.state.PGMmessage.text(), " WARNING!!! Saving Files failed on pinplotSA5now.tmp (see pinplot.err)");
  EXPECT_EQ(w.world.file("pinplotSA5now.txt"), "45.5, -122.5, N0CALL, 12, 1, 2\r\n44.9, -123.1, K7ABC, 12, 1, 3\r\n");
}

TEST(SaveFilesFaults, FilesDeletedBetweenReportsAreSeenGone) {
  Writer w;
  w.everyStageOn();
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  for (const char* name : {"pinplot.mxf", "pinplotNGTOPO.txt", "pinplotSA5now.txt", "pinplotID1.plt"}) {
    fs::remove(w.world.root / name);
  }
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");  // the same report, no longer a duplicate
  EXPECT_EQ(w.lines("pinplot.mxf").size(), 1u);
  EXPECT_EQ(w.lines("pinplot.txf").size(), 2u);
  EXPECT_EQ(w.lines("pinplotNGTOPO.txt").size(), 1u);
  EXPECT_EQ(w.lines("pinplotSA5now.txt").size(), 1u);
  EXPECT_FALSE(w.world.hasFile("pinplotSA5now.tmp"));
  EXPECT_EQ(w.lines("pinplotID1.plt").size(), 6u + 1u);
  EXPECT_TRUE(w.savefilesErrors().empty());
}

TEST(SaveFilesFaults, AHistoryFileDeletedWhileTheWriterYieldsIsSeenGone) {
  Writer w;
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  w.world.pump.onYield = [&] {
    if (w.world.state.PGMmessage.text() == "Saving Files - NGTOPO") fs::remove(w.world.root / "pinplotNGTOPO.txt");
  };
  w.reportAndSave(1, "N0CALL", "45.51", "-122.5");  // same minute: a taken name, had the file stayed
  EXPECT_EQ(w.world.file("pinplotNGTOPO.txt"), "45.51, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n");
}

// A hand edit that keeps the file's size, stamped with a time of its own.
void editKeepingSize(const Writer& w, const std::string& name, const std::string& from, const std::string& to,
                     int secondsBack) {
  std::string content = w.world.file(name);
  const auto at = content.rfind(from);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(from.size(), to.size());
  content.replace(at, from.size(), to);
  w.world.writeFile(name, content);
  fs::last_write_time(w.world.root / name, fs::file_time_type::clock::now() - std::chrono::seconds(secondsBack));
}

TEST(SaveFilesFaults, HistoryFilesEditedByHandAreReadAfresh) {
  Writer w;
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  // The marker's last line changed by hand, same size: the same report is no longer a duplicate.
  editKeepingSize(w, "pinplot.mxf", "45.5", "45.4", 100);
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.lines("pinplot.txf").size(), 2u);
  // A marker appended by hand: that report is a duplicate.
  w.world.clock.advanceSeconds(60);
  w.report(1, "N0CALL", "45.7", "-122.5");
  w.world.writeFile("pinplot.mxf", w.world.file("pinplot.mxf") + w.world.state.mxfstring.text() + "\r\n\r\n");
  w.save();
  EXPECT_EQ(w.lines("pinplot.txf").size(), 2u);
  // The TOPO! waypoint name of 14:31 renamed by hand: 14:31 is free again for slot A.
  w.world.clock.advanceSeconds(60);
  w.reportAndSave(1, "N0CALL", "45.8", "-122.5");
  editKeepingSize(w, "pinplotNGTOPO.txt", "A-1432", "B-1432", 200);
  w.reportAndSave(1, "N0CALL", "45.9", "-122.5");
  EXPECT_EQ(w.lines("pinplotNGTOPO.txt").back(), "45.9, -122.5, A-1432, 12/15/2026 1432, N0CALL");
}

TEST(SaveFilesFaults, AHistoryFileEndingWithoutALineEndJoinsTheNextRecord) {
  Writer w;
  w.world.writeFile("pinplotNGTOPO.txt", "45, -122, B-1200, x");
  w.reportAndSave(1, "N0CALL", "45.5", "-122.5");
  EXPECT_EQ(w.world.file("pinplotNGTOPO.txt"), "45, -122, B-1200, x45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL\r\n");
  // The joined line's third field is still B-1200, so A-1430 is not taken.
  w.reportAndSave(1, "N0CALL", "45.51", "-122.5");
  EXPECT_EQ(w.lines("pinplotNGTOPO.txt").size(), 2u);
}

// Whatever happens to the files between reports, a writer that keeps its memos writes exactly
// what a writer reading every file afresh writes.
TEST(SaveFilesFaults, TheMemosNeverChangeWhatIsWritten) {
  Writer kept;
  Writer fresh;
  std::mt19937 random(20261215);
  const char* const stations[] = {"", "N0CALL", "N0CALL-9", "K7ABC"};
  const char* const positions[] = {"45.5", "45.51", "45.52"};
  const char* const history[] = {"pinplot.mxf", "pinplotNGTOPO.txt", "pinplotSA5now.txt"};
  const char* const oddLines[] = {"", "a, b", "x, y, A-14", "x, y,  , z", "45, -122, \"N0CALL\", q", "\r", "no end"};
  std::vector<std::string> compared(kDataFiles);
  compared.insert(compared.end(), {"pinplotSA5now.tmp", "pinplotNGTOPOnowCall.tmp", "pinplot.err"});
  for (Writer* w : {&kept, &fresh}) {
    w->everyStageOn();
    w->world.state.captureallON.setChecked(false);
  }
  for (int step = 0; step < 400; ++step) {
    const unsigned action = random() % 10;
    const unsigned pick = random();
    const std::string file = history[pick % 3];
    for (Writer* w : {&kept, &fresh}) {
      const fs::path path = w->world.root / file;
      if (action < 6) {
        const int slot = 1 + static_cast<int>(pick % 3);
        if (pick % 4 == 0) w->world.clock.advanceSeconds(60);
        if (w == &fresh) w->world.memos.forget<MapFileCache>();  // reads every file afresh
        w->reportAndSave(slot, stations[slot], positions[pick % 3], "-122.5");
      } else if (action == 6 && fs::exists(path)) {
        w->world.writeFile(file, w->world.file(file) + oddLines[pick % 7] + ((pick & 8) ? "\r\n" : ""));
      } else if (action == 7 && fs::exists(path) && fs::file_size(path) > 3) {
        std::string content = w->world.file(file);
        content[content.size() / 2] = (pick & 1) ? 'B' : ',';
        w->world.writeFile(file, content);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(1000 + step));
      } else if (action == 8) {
        fs::remove(path);
      } else if (action == 9 && fs::exists(path)) {
        std::string content = w->world.file(file);
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
        w->world.writeFile(file, content);
      }
    }
    for (const std::string& name : compared) {
      ASSERT_EQ(kept.world.file(name), fresh.world.file(name)) << name << " after step " << step;
    }
    ASSERT_EQ(kept.statuses, fresh.statuses) << step;
    ASSERT_EQ(kept.world.sound.beeps, fresh.world.sound.beeps) << step;
  }
}

}  // namespace
}  // namespace pinplot
