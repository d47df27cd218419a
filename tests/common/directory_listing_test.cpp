/*
 * Checks that a DirectoryListing, which finds a file by name without regard to case, still answers
 * correctly after the directory has changed behind its back. Each table row gives the files
 * present at the first look-up, a change made straight through the file system, and the name a
 * second look-up must return. Both look-ups go to the same listing object, so a stale answer kept
 * from the first one shows as a failure. Two further tests start from a directory that does not
 * exist yet and repeat the check through a WorkDir.
 */
#include "common/directory_listing.h"

#include <fcntl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/files.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// The unnamed stream closes at the end of the statement, so the content is written out before the
// next step looks at the directory.
void touch(const fs::path& path) { std::ofstream(path) << "x\r\n"; }

// Each case: the files there before the first look-up, a change made after it (as another program
// would make it), and what a look-up of "pinplot.mxf" then finds.
struct ListingCase {
  const char* name;
  std::vector<const char*> before;
  std::function<void(const fs::path&)> change;
  std::optional<std::string> found;
};

// GoogleTest finds this by argument-dependent look-up and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class DirectoryListingCase : public ::testing::TestWithParam<ListingCase> {};

TEST_P(DirectoryListingCase, FollowsChangesMadeAfterItsFirstLookUp) {
  const ListingCase& c = GetParam();
  testing::TestWorld world;
  for (const char* name : c.before) touch(world.root / name);
  DirectoryListing listing(world.root.string());
  const bool wasThere = listing.findIgnoringCase("pinplot.mxf").has_value();
  // Holds because a row's starting files are either none or spellings of pinplot.mxf; a row
  // starting with only an unrelated file would fail here.
  EXPECT_EQ(wasThere, !c.before.empty());
  c.change(world.root);
  EXPECT_EQ(listing.findIgnoringCase("pinplot.mxf"), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DirectoryListingCase,
    ::testing::Values(
        ListingCase{"Created", {}, [](const fs::path& d) { touch(d / "PINPLOT.MXF"); }, "PINPLOT.MXF"},
        ListingCase{"Deleted", {"PINPLOT.MXF"}, [](const fs::path& d) { fs::remove(d / "PINPLOT.MXF"); }, std::nullopt},
        ListingCase{"RenamedIn", {}, [](const fs::path& d) {
                      touch(d / "new.tmp");
                      fs::rename(d / "new.tmp", d / "Pinplot.Mxf");
                    }, "Pinplot.Mxf"},
        ListingCase{"RenamedAway", {"PINPLOT.MXF"}, [](const fs::path& d) { fs::rename(d / "PINPLOT.MXF", d / "other.txt"); },
                    std::nullopt},
        ListingCase{"SwappedWithAnotherFile", {"PINPLOT.MXF"}, [](const fs::path& d) {
                      touch(d / "PINPLOT.MXF.partial");
                      // The exchange swaps both entries in one step, so PINPLOT.MXF is never
                      // absent and the set of names stays the same. ASSERT_EQ may stand here
                      // because the lambda returns void; on failure it leaves only the lambda.
                      ASSERT_EQ(::renameat2(AT_FDCWD, (d / "PINPLOT.MXF.partial").c_str(), AT_FDCWD,
                                            (d / "PINPLOT.MXF").c_str(), RENAME_EXCHANGE), 0);
                      fs::remove(d / "PINPLOT.MXF.partial");
                    }, "PINPLOT.MXF"},
        ListingCase{"AnotherCaseBesideTheExactName", {"PINPLOT.MXF"}, [](const fs::path& d) { touch(d / "pinplot.mxf"); },
                    "pinplot.mxf"},
        ListingCase{"ExactNameDeletedOtherCaseLeft", {"pinplot.mxf", "PINPLOT.MXF"},
                    [](const fs::path& d) { fs::remove(d / "pinplot.mxf"); }, "PINPLOT.MXF"},
        ListingCase{"DirectoryMadeAgain", {"PINPLOT.MXF"}, [](const fs::path& d) {
                      fs::remove_all(d);
                      fs::create_directory(d);
                      touch(d / "pinPLOT.mxf");
                    }, "pinPLOT.mxf"},
        ListingCase{"DirectoryMovedAway", {"PINPLOT.MXF"}, [](const fs::path& d) {
                      // The old directory lives on under its new name with PINPLOT.MXF still
                      // inside, so a listing that followed the directory rather than its path
                      // would go on finding the file.
                      fs::rename(d, d.string() + "-moved");
                      fs::create_directory(d);
                      fs::remove_all(d.string() + "-moved");
                    }, std::nullopt}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

TEST(DirectoryListing, ADirectoryThatIsNotThereHoldsNothingUntilItIsMade) {
  testing::TestWorld world;
  const fs::path later = world.root / "later";
  DirectoryListing listing(later.string());
  // This look-up must come before the directory is made: it shows that absence gives an empty
  // result, and that this result is not kept.
  EXPECT_EQ(listing.findIgnoringCase("pinplot.mxf"), std::nullopt);
  fs::create_directory(later);
  touch(later / "PINPLOT.MXF");
  EXPECT_EQ(listing.findIgnoringCase("pinplot.mxf"), "PINPLOT.MXF");
}

TEST(DirectoryListing, AWorkDirFindsAFileMadeInAnotherCaseAfterItLookedForIt) {
  testing::TestWorld world;
  EXPECT_FALSE(world.dir.exists("pinplot.mxf"));
  world.writeFile("PINPLOT.MXF", "made by hand\r\n");
  EXPECT_EQ(world.dir.readIfExists("pinplot.mxf"), "made by hand\r\n");
  fs::remove(world.root / "PINPLOT.MXF");
  EXPECT_FALSE(world.dir.exists("pinplot.mxf"));
}

}  // namespace
}  // namespace pinplot
