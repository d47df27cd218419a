#include "common/error_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

TEST_F(WorldTest, ErrorRecordHasItsExactLayout) {
  world.errors.append(PinplotError(13), " in SUB GPGGA ");
  EXPECT_EQ(world.file("pinplot.err"), "\r\nERROR  13Type mismatch in SUB GPGGA 12/15/2026 2:30:05 PM\r\n");
}

TEST_F(WorldTest, TwoErrorsInOneProcedureGiveTwoRecords) {
  EXPECT_FALSE(world.errors.step(" in SUB APRSmoving", [] { throw PinplotError(13); }));
  EXPECT_FALSE(world.errors.step(" in SUB APRSmoving", [] { throw PinplotError(62); }));
  EXPECT_TRUE(world.errors.step(" in SUB APRSmoving", [] {}));
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  13Type mismatch in SUB APRSmoving12/15/2026 2:30:05 PM\r\n"
            "\r\nERROR  62Input past end of file in SUB APRSmoving12/15/2026 2:30:05 PM\r\n");
}

TEST_F(WorldTest, FileSystemErrorsAreRecordedWithTheirNumbers) {
  EXPECT_FALSE(world.errors.step(" in SUB SAVEFILES ", [&] { world.dir.readAll("missing.txt"); }));
  EXPECT_NE(world.file("pinplot.err").find("ERROR  53File not found in SUB SAVEFILES "), std::string::npos);
}

// Gathered writes: a scheduler of our own stands for the event loop, so the test decides when the
// scheduled flush runs.
struct Scheduled {
  std::vector<std::function<void()>> work;
  ErrorLog::Scheduler scheduler() {
    return [this](std::function<void()> flush) { work.push_back(std::move(flush)); };
  }
};

constexpr const char* kRecord13 = "\r\nERROR  13Type mismatch in SUB APRSfixed 12/15/2026 2:30:05 PM\r\n";
constexpr const char* kRecord62 = "\r\nERROR  62Input past end of file in SUB APRSfixed 12/15/2026 2:30:05 PM\r\n";

TEST_F(WorldTest, GatheredWritesReachTheFileInOrderAtTheScheduledFlush) {
  Scheduled loop;
  world.errors.gatherWrites(loop.scheduler());
  world.errors.append(PinplotError(13), " in SUB APRSfixed ");
  world.errors.appendText("a note\r\nthe line\r\n");
  world.errors.append(PinplotError(62), " in SUB APRSfixed ");
  EXPECT_FALSE(world.hasFile("pinplot.err"));
  ASSERT_EQ(loop.work.size(), 1u);  // one flush for the whole burst
  loop.work[0]();
  EXPECT_EQ(world.file("pinplot.err"), std::string(kRecord13) + "a note\r\nthe line\r\n" + kRecord62);
  world.errors.append(PinplotError(13), " in SUB APRSfixed ");
  ASSERT_EQ(loop.work.size(), 2u);  // the next burst asks again
  loop.work[1]();
  EXPECT_EQ(world.file("pinplot.err"), std::string(kRecord13) + "a note\r\nthe line\r\n" + kRecord62 + kRecord13);
}

TEST_F(WorldTest, ALongBurstIsWrittenBeforeItsFlushComes) {
  Scheduled loop;
  world.errors.gatherWrites(loop.scheduler());
  std::string expected;
  while (expected.size() < 200 * 1024) {
    world.errors.append(PinplotError(13), " in SUB APRSfixed ");
    expected += kRecord13;
  }
  const std::string written = world.file("pinplot.err");
  EXPECT_GE(written.size(), 128u * 1024);  // held back: less than one piece of the burst
  EXPECT_EQ(expected.compare(0, written.size(), written), 0);
  for (const auto& flush : loop.work) flush();
  EXPECT_EQ(world.file("pinplot.err"), expected);
}

TEST_F(WorldTest, TheLogsEndWritesWhatIsGatheredAndALateFlushDoesNothing) {
  Scheduled loop;
  {
    ErrorLog log(world.dir, world.clock);
    log.gatherWrites(loop.scheduler());
    log.append(PinplotError(13), " in SUB APRSfixed ");
  }
  EXPECT_EQ(world.file("pinplot.err"), kRecord13);
  ASSERT_EQ(loop.work.size(), 1u);
  loop.work[0]();  // runs after the log has gone
  EXPECT_EQ(world.file("pinplot.err"), kRecord13);
}


// Lines as the file holds them: records end in CR LF, a note of the intake may end in LF alone.
std::string numberedLines(int from, int to, const char* end = "\r\n") {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + end;
  return text;
}

TEST_F(WorldTest, TheErrorFileIsCutToItsLast1001LinesAsWritten) {
  const struct {
    const char* fault;
    std::string content;
    std::string kept;
  } cases[] = {
      {"one line too many dropped the wrong one", numberedLines(1, 1002), numberedLines(2, 1002)},
      {"a file of exactly 1001 lines was changed", numberedLines(1, 1001), numberedLines(1, 1001)},
      {"LF alone or a last line without its end was not counted as the file has it",
       numberedLines(1, 1500, "\n") + "line 1501", numberedLines(501, 1500, "\n") + "line 1501"},
      {"line ends were rewritten", numberedLines(1, 600) + numberedLines(601, 2000, "\n"),
       numberedLines(1000, 2000, "\n")},
      {"empty lines (a record's first) were not counted", std::string(3000, '\n'), std::string(1001, '\n')},
  };
  for (const auto& c : cases) {
    world.writeFile("pinplot.err", c.content);
    cutErrorFile(world.dir);
    EXPECT_EQ(world.file("pinplot.err"), c.kept) << c.fault;
  }
}

// A file of many megabytes is cut from its tail: what comes before the kept lines is never needed.
TEST_F(WorldTest, ALongErrorFileIsCutFromItsTail) {
  std::string head(8 * 1024 * 1024, 'x');
  world.writeFile("pinplot.err", head + "\r\n" + numberedLines(1, 1200));
  cutErrorFile(world.dir);
  EXPECT_EQ(world.file("pinplot.err"), numberedLines(200, 1200));
}

// While the program runs, the write that takes the file past 10 MB cuts it; a reader that has the
// old file open keeps it whole (the cut file takes its place, it is not truncated in place).
TEST_F(WorldTest, TheRunningLogCutsItsFileOnceItPasses10MegabytesAndReplacesIt) {
  std::string filler = numberedLines(1, 2000);
  std::string big;
  while (big.size() + filler.size() <= kErrorFileMostBytes) big += filler;
  const std::string last = "at the limit\r\n";
  big += std::string(kErrorFileMostBytes - big.size() - last.size() - 2, 'y') + "\r\n";
  world.writeFile("pinplot.err", big);
  world.errors.appendText(last);
  big += last;
  ASSERT_EQ(world.file("pinplot.err"), big) << "a file that has not passed the limit is left as it is";
  const std::string before = world.file("pinplot.err");
  const int reader = ::open((world.root / "pinplot.err").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  world.errors.append(PinplotError(13), " in SUB APRSfixed ");
  const std::string after = world.file("pinplot.err");
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1001);
  EXPECT_TRUE(after.ends_with(kRecord13));
  EXPECT_EQ(before.substr(before.size() - (after.size() - std::string(kRecord13).size())),
            after.substr(0, after.size() - std::string(kRecord13).size()));
  struct stat held {};
  ASSERT_EQ(::fstat(reader, &held), 0);
  EXPECT_EQ(static_cast<std::size_t>(held.st_size), before.size() + std::string(kRecord13).size())
      << "the file was cut in place";
  ::close(reader);
}

}  // namespace
}  // namespace pinplot
