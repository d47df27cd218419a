#include "common/error_log.h"

#include <gtest/gtest.h>

#include <functional>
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

}  // namespace
}  // namespace pinplot
