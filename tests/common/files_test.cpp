#include "common/files.h"

#include <gtest/gtest.h>

#include <cerrno>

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
