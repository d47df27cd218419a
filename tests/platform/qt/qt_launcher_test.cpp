#include "platform/qt/qt_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mapfiles/archives.h"
#include "posting/posting.h"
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

// The operator's editor, chosen in the menu, gets the data file as its one argument and runs in
// the working directory; the fake editor writes down what it was given.
TEST(QtLauncher, TheChosenEditorGetsTheDataFileAsItsOnlyArgument) {
  testing::TestWorld world;
  QtLauncher launcher;
  world.platform.use(launcher);
  installPostingHandlers(world.ctx);
  installDataFileManagementHandlers(world.ctx);
  const std::filesystem::path editor = world.root / "fake editor";
  std::ofstream(editor) << "#!/bin/sh\npwd > started.txt\nfor a in \"$@\"; do echo \"[$a]\" >> started.txt; done\n";
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  world.dialogs.inputAnswers = {editor.string()};
  world.state.texteditorsetup.userClick();
  ASSERT_EQ(world.state.texteditor, editor.string());
  world.state.importpathstreetatlas = (world.root / "SA files; $HOME (1)" / "pinplotSA5now.txt").string();
  std::filesystem::create_directories(world.root / "SA files; $HOME (1)");
  world.writeFile("SA files; $HOME (1)/pinplotSA5now.txt", "x");
  world.state.ViewSA.userClick();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (world.file("started.txt").find("]\n") == std::string::npos && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(world.file("started.txt"), world.dir.rootText() + "\n[" + world.state.importpathstreetatlas + "]\n");
  EXPECT_TRUE(world.dialogs.shown.empty());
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
