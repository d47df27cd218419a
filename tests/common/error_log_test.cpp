#include "common/error_log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pinplot
