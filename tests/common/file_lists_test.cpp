/*
 * Checks the wildcard patterns that pick names for a file list, first on bare strings and then on
 * a real folder.
 */
#include "common/file_lists.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace pinplot {
namespace {

TEST(FilePattern, MatchesAsTheFileListFiltersNames) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"pinplot.mxf", "*.*", true},
      {"README", "*.*", true},  // every file, also without a full stop
      {"pinplotSA5now.txt", "pinplotSA*.txt", true},
      {"PINPLOTsa5.TXT", "pinplotSA*.txt", true},
      {"pinplotSA5now.txt.bak", "pinplotSA*.txt", false},
      {"xpinplotSA5.txt", "pinplotSA*.txt", false},
      {"pinplot.rxf", "pinplot*.?xf", true},
      {"pinplothistory.MXF", "pinplot*.?xf", true},
      {"pinplot.xf", "pinplot*.?xf", false},
      {"pinplot.wpt", "pinplot*.?xf", false},
      {"pinplotNGTOPOnowCall.txt", "pinplotNGTOPO*.txt", true},
      {"a.txt", "*.mxf; *.txt", true},
      {"a.txt", "", true},
      {"abcabd", "*ab?", true},
      {"abcabde", "*ab?", false},
  };
  // In "*ab?" the star must be able to take more after a first try: for "abcabd" it ends up
  // covering "abc", leaving "ab" and one character, while "abcabde" has one character too many.
  for (const auto& c : cases) EXPECT_EQ(matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FilePattern, ListsTheMatchingRegularFilesOfAFolderSorted) {
  testing::TestWorld world;
  for (const char* name : {"pinplotSA5.txt", "PINPLOTSA5now.txt", "pinplot.mxf"}) world.writeFile(name, "x");
  std::filesystem::create_directory(world.root / "pinplotSAfolder.txt");
  // The order ignores case: '.' sorts before 'n', whereas a plain byte sort would put the
  // upper-case name first. The folder matches the pattern too, but is no regular file.
  EXPECT_EQ(filesMatching(world.root, "pinplotSA*.txt"),
            (std::vector<std::string>{"pinplotSA5.txt", "PINPLOTSA5now.txt"}));
  EXPECT_TRUE(filesMatching(world.root / "missing", "*.*").empty());
}

}  // namespace
}  // namespace pinplot
