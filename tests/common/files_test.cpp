#include "common/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "common/error.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;
namespace fs = std::filesystem;

int errorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const PinplotError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(WorldTest, AnAtomicReplaceCanKeepTheVersionItReplaced) {
  world.dir.replaceAtomically("now.txt", "first\r\n", "now.tmp");
  EXPECT_EQ(world.file("now.txt"), "first\r\n");
  EXPECT_FALSE(world.hasFile("now.tmp"));  // nothing was replaced
  world.dir.replaceAtomically("now.txt", "second\r\n", "now.tmp");
  EXPECT_EQ(world.file("now.txt"), "second\r\n");
  EXPECT_EQ(world.file("now.tmp"), "first\r\n");
  world.dir.replaceAtomically("now.txt", "third\r\n");
  EXPECT_EQ(world.file("now.txt"), "third\r\n");
  EXPECT_EQ(world.file("now.tmp"), "first\r\n");
  EXPECT_FALSE(world.hasFile("now.txt.partial"));
}

// A link planted under the name a temporary once had, or put in the file's own place, is never
// written through: the replace writes a new file of a random name and puts it in the link's place.
TEST_F(WorldTest, AnAtomicReplaceNeverWritesThroughAPlantedLink) {
  const fs::path elsewhere = world.root / "elsewhere";
  world.writeFile("elsewhere", "someone else's\r\n");
  fs::create_symlink(elsewhere, world.root / "pinplot.cfg.partial");
  fs::create_symlink(elsewhere, world.root / "pinplot.cfg");
  world.dir.replaceAtomically("pinplot.cfg", "settings\r\n");
  EXPECT_EQ(world.file("elsewhere"), "someone else's\r\n");
  EXPECT_FALSE(fs::is_symlink(world.root / "pinplot.cfg"));
  EXPECT_EQ(world.file("pinplot.cfg"), "settings\r\n");
  EXPECT_TRUE(fs::is_symlink(world.root / "pinplot.cfg.partial"));
}

// Every other write refuses a planted link outright: an append above all, which would add
// received text to whatever file the link names.
TEST_F(WorldTest, AWriteOrAnAppendNeverFollowsAPlantedLink) {
  world.writeFile("elsewhere", "someone else's\r\n");
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"an append", [&] { world.dir.appendText("pinplot.err", "received\r\n"); }},
      {"lines appended", [&] { world.dir.appendLines("pinplot.log", {"received"}); }},
      {"a whole write", [&] { world.dir.writeAll("pinplot.txf", "records\r\n"); }},
      {"a private write", [&] { world.dir.writePrivately("pinplot.cfg.old", "token\r\n"); }},
  };
  for (const char* name : {"pinplot.err", "pinplot.log", "pinplot.txf", "pinplot.cfg.old"}) {
    fs::create_symlink(world.root / "elsewhere", world.root / name);
  }
  for (const auto& [what, write] : writes) EXPECT_NE(errorOf(write), 0) << what;
  EXPECT_EQ(world.file("elsewhere"), "someone else's\r\n");
}

// A file that holds a token or a protected secret is its owner's alone, whatever the umask and
// whatever mode the file it replaces had; so is the version kept of it.
TEST_F(WorldTest, APrivateFileIsReadableByItsOwnerAlone) {
  const mode_t mask = ::umask(0);
  world.writeFile("pinplot.cfg", "old\r\n");
  fs::permissions(world.root / "pinplot.cfg", static_cast<fs::perms>(0644));
  world.dir.replacePrivately("pinplot.cfg", "token\r\n", "pinplot.cfg.before");
  world.dir.writePrivately("pinplot.cfg.old", "token\r\n");
  ::umask(mask);
  for (const char* name : {"pinplot.cfg", "pinplot.cfg.before", "pinplot.cfg.old"}) {
    EXPECT_EQ(fs::status(world.root / name).permissions(), static_cast<fs::perms>(0600)) << name;
  }
  EXPECT_EQ(world.file("pinplot.cfg"), "token\r\n");
}

TEST_F(WorldTest, NamesAreMatchedWithoutRegardToCase) {
  world.writeFile("PINPLOT.MXF", "old\r\n");
  EXPECT_TRUE(world.dir.exists("pinplot.mxf"));
  EXPECT_EQ(world.dir.readIfExists("pinplot.mxf"), "old\r\n");
  world.dir.appendText("pinplot.mxf", "more\r\n");
  EXPECT_EQ(world.file("PINPLOT.MXF"), "old\r\nmore\r\n");
  world.dir.replaceAtomically("pinplot.mxf", "new\r\n");
  EXPECT_EQ(world.file("PINPLOT.MXF"), "new\r\n");
  EXPECT_FALSE(world.hasFile("pinplot.mxf"));
  EXPECT_TRUE(world.dir.removeIfExists("Pinplot.Mxf"));
  EXPECT_FALSE(world.dir.removeIfExists("pinplot.mxf"));
  EXPECT_EQ(world.dir.readIfExists("pinplot.mxf"), std::nullopt);
}

TEST_F(WorldTest, ADirectoryIsNeitherReadNorRemovedNorReplaced) {
  fs::create_directory(world.root / "data.txt");
  EXPECT_EQ(errorOf([&] { world.dir.readAll("data.txt"); }), kPathFileAccessError);
  EXPECT_EQ(errorOf([&] { world.dir.remove("data.txt"); }), kPathFileAccessError);
  EXPECT_EQ(errorOf([&] { world.dir.replaceAtomically("data.txt", "x"); }), kPathFileAccessError);
  EXPECT_EQ(errorOf([&] { world.dir.appendText("data.txt", "x"); }), kPathFileAccessError);
  EXPECT_TRUE(fs::is_directory(world.root / "data.txt"));
  EXPECT_EQ(errorOf([&] { world.dir.remove("missing.txt"); }), kFileNotFound);
  EXPECT_EQ(errorOf([&] { world.dir.readAll("missing.txt"); }), kFileNotFound);
}

// The atomic replace and the sectioned files' swap share the exchange. A missing entry must come
// back as its own error, never as EINVAL, which tells the replace to fall back to a rename.
TEST_F(WorldTest, AnExchangeSwapsTwoEntriesOrSaysWhyNot) {
  world.writeFile("a.txt", "a\r\n");
  world.writeFile("b.txt", "b\r\n");
  const auto at = [&](const char* name) { return (world.root / name).string(); };
  EXPECT_EQ(exchangeEntries(at("a.txt"), at("b.txt")), 0);
  EXPECT_EQ(world.file("a.txt"), "b\r\n");
  EXPECT_EQ(world.file("b.txt"), "a\r\n");
  EXPECT_EQ(exchangeEntries(at("missing.txt"), at("b.txt")), ENOENT);
  EXPECT_EQ(exchangeEntries(at("a.txt"), at("missing.txt")), ENOENT);
  EXPECT_EQ(world.file("a.txt"), "b\r\n");
}

}  // namespace
}  // namespace pinplot
