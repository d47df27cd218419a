#include "platform/qt/qt_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

// The started program's argument list arrives as given: no shell splits or interprets it.
TEST(QtLauncher, StartsTheProgramInTheDirectoryWithItsArgumentsUntouched) {
  testing::TestWorld world;
  QtLauncher launcher;
  const LaunchResult result = launcher.start("touch", {"a b;c $HOME", "(d)"}, world.dir.rootText());
  ASSERT_TRUE(result.started) << result.whyNot;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(world.hasFile("a b;c $HOME") && world.hasFile("(d)")) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(world.hasFile("a b;c $HOME"));
  EXPECT_TRUE(world.hasFile("(d)"));
  EXPECT_FALSE(world.hasFile("a"));
}

TEST(QtLauncher, AProgramThatIsNotThereSaysWhy) {
  QtLauncher launcher;
  const LaunchResult result = launcher.start("pinplot-no-such-editor", {"x"}, "/");
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.whyNot.empty());
  EXPECT_FALSE(launcher.onPath("pinplot-no-such-editor"));
  EXPECT_TRUE(launcher.onPath("touch"));
}

// The update check finds the updater beside the program's own executable.
TEST(QtLauncher, TheProgramFolderIsTheFolderOfTheRunningExecutable) {
  testing::qtTestApp();
  QtLauncher launcher;
  EXPECT_EQ(std::filesystem::path(launcher.programFolder()),
            std::filesystem::canonical("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace pinplot
