// Help -> Check for Pinplot Updates: the updater started in check-only mode, the countdown, the
// posted version against the running 22100, the update question, a new updater put in place, and
// an installation of the package manager's left to it.
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/pins.h"
#include "common/update_names.h"
#include "support/test_world.h"

namespace pinplot::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFailedText =
    ": Pinplot cannot access the update information. You must be connected to the internet to perform this "
    "function. If it continues to fail, contact us.";
const std::string kErr53 = "ERR53" + kFailedText;

class UpdateCheckTest : public WorldTest {
 protected:
  UpdateCheckTest() {
    programs = world.root / "programs";
    fs::create_directories(programs);
    world.launcher.folder = programs.string();
    writeProgram("pinfetch", "old updater");
    state.updateurl = "https://ham:hunter2@updates.example/software/update/pinfetchinstructions.txt";
    world.clock.steadyStep = 0.25;
    // pinfetch in check-only mode stores the posted instructions while the check counts down.
    world.pump.onYield = [this] {
      statusDuringCountdown.push_back(state.PGMmessage.text());
      fontDuringCountdown = state.PGMmessage.fontSize();
      if (posted && world.launcher.starts.size() == 1) world.writeFile(kInstructionsFileName, *posted);
    };
    installUpdateCheckHandlers(ctx);
  }

  void writeProgram(const std::string& name, const std::string& bytes) const {
    std::ofstream(programs / name, std::ios::binary) << bytes;
  }
  std::string programFile(const std::string& name) const {
    std::ifstream in(programs / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void check(std::optional<std::string> instructions) {
    posted = std::move(instructions);
    state.checkforupdates.userClick();
  }
  std::vector<std::string> prompts() const {
    std::vector<std::string> shown;
    for (const MessageBox& box : world.dialogs.shown) shown.push_back(shownTitle(box.title) + ": " + box.prompt);
    return shown;
  }

  fs::path programs;
  std::optional<std::string> posted;
  std::vector<std::string> statusDuringCountdown;
  double fontDuringCountdown = 0;
};

// The URL, which may carry a name and password, goes on standard input, never on the command line
// other accounts can read; the check-only run is bound to the countdown and ended with it.
TEST_F(UpdateCheckTest, StartsTheUpdaterBesideTheProgramInCheckOnlyModeAndEndsItWhenTheCountdownIsOver) {
  ctx.memos.of<UpdateCheckSetup>().updaterOptions = {"--headless"};
  check(";PINPLOT VERSION:22100\r\n");
  ASSERT_EQ(world.launcher.starts.size(), 1u);
  const FakeLauncher::Start& start = world.launcher.starts[0];
  EXPECT_EQ(start.program, (programs / "pinfetch").string());
  EXPECT_EQ(start.arguments, (std::vector<std::string>{"--headless", "--workdir", world.root.string(), "--url", "-",
                                                       "--deadline", "10", "pinplotupdatecheckonly"}));
  EXPECT_EQ(start.input, state.updateurl + "\n");
  EXPECT_EQ(start.directory, world.root.string());
  EXPECT_EQ(world.launcher.ended, std::vector<int>{101});
}

TEST_F(UpdateCheckTest, AnEmptySettingLeavesTheUpdaterItsOwnDefault) {
  state.updateurl = "";
  check(";PINPLOT VERSION:22100\r\n");
  ASSERT_EQ(world.launcher.starts.size(), 1u);
  EXPECT_EQ(world.launcher.starts[0].arguments, (std::vector<std::string>{"--workdir", world.root.string(), "--deadline",
                                                                          "10", "pinplotupdatecheckonly"}));
  EXPECT_EQ(world.launcher.starts[0].input, "");
}

TEST_F(UpdateCheckTest, TheStatusLineCountsDownFromTenToOneInLargeTypeThenShrinksBack) {
  check(";PINPLOT VERSION:22100\r\n");
  ASSERT_FALSE(statusDuringCountdown.empty());
  EXPECT_EQ(statusDuringCountdown.front(), " 10sec. Checking for available updates");
  EXPECT_EQ(statusDuringCountdown.back(), " 1sec. Checking for available updates");
  EXPECT_EQ(fontDuringCountdown, 18);
  EXPECT_EQ(state.PGMmessage.fontSize(), 8);
  EXPECT_EQ(state.PGMmessage.height(), 285);
  EXPECT_EQ(state.PGMmessage.width(), 4575);
}

TEST_F(UpdateCheckTest, ThePostedVersionDecidesWhatFollows) {
  struct Case {
    const char* fault;
    std::optional<std::string> instructions;
    std::string status;                // "" when the status line keeps the countdown's last text
    std::vector<std::string> prompts;  // title: text of each message box
  };
  const std::string question = std::string(kUpdateQuestionTitle) + ": " + kUpdateQuestion;
  const std::vector<Case> cases{
      {"the same version needs no update", ";PINPLOT VERSION:22100\r\n",
       "No Update needed.  RunningVer> 22100 PostedVer> 22100", {}},
      {"an older version needs none either", "MSG hello\r\n;PINPLOT VERSION:21000\r\n",
       "No Update needed.  RunningVer> 22100 PostedVer> 21000", {}},
      {"the prefix in lower case still counts", ";pinplot version:22200\r\n", "", {question}},
      {"only ten characters after the prefix are the version", ";PINPLOT VERSION:0000022200 9\r\n", "", {question}},
      {"a version that is no number fails with its error", ";PINPLOT VERSION:2.2x\r\n", "",
       {"UPDATE FAILED:  13" + kFailedText}},
      {"no version line: the check says so and ends", ";SHA256 nothing\r\nMSG hello\r\n", "",
       {std::string("Pinplot: ") + kUpdateNoVersionText}},
      {"no instructions file after the countdown", std::nullopt, "", {"UPDATE FAILED: " + kErr53}},
  };
  for (const Case& c : cases) {
    world.dialogs.shown.clear();
    world.dialogs.answers = {MessageAnswer::Cancel};
    world.launcher.starts.clear();
    world.dir.removeIfExists(kInstructionsFileName);
    state.PGMmessage.setText("before");
    check(c.instructions);
    EXPECT_EQ(prompts(), c.prompts) << c.fault;
    EXPECT_EQ(state.PGMmessage.text(), c.status.empty() ? " 1sec. Checking for available updates" : c.status)
        << c.fault;
    EXPECT_EQ(world.launcher.starts.size(), 1u) << c.fault << ": only the check-only start";
    EXPECT_EQ(world.pump.quits, 0) << c.fault;
  }
}

TEST_F(UpdateCheckTest, AnOldInstructionsFileIsDeletedBeforeTheUpdaterStarts) {
  world.writeFile(kInstructionsFileName, ";PINPLOT VERSION:99999\r\n");
  check(std::nullopt);  // the updater stores nothing this time
  EXPECT_EQ(prompts(), std::vector<std::string>{"UPDATE FAILED: " + kErr53});
}

TEST_F(UpdateCheckTest, WithoutTheUpdaterTheCheckEndsAtOnceWithoutACountdown) {
  fs::remove(programs / "pinfetch");
  state.PGMmessage.setText("before");
  check(";PINPLOT VERSION:22200\r\n");
  EXPECT_EQ(prompts(), std::vector<std::string>{"UPDATE FAILED: " + kErr53});
  EXPECT_TRUE(world.launcher.starts.empty());
  EXPECT_EQ(world.pump.yields, 0);
  EXPECT_EQ(state.PGMmessage.text(), "before");
}

TEST_F(UpdateCheckTest, AnUpdaterThatDoesNotStartEndsTheCheckWithItsError) {
  world.launcher.reason = "Permission denied";
  check(";PINPLOT VERSION:22200\r\n");
  EXPECT_EQ(prompts(), std::vector<std::string>{"UPDATE FAILED:  75" + kFailedText});
}

TEST_F(UpdateCheckTest, OkStartsTheUpdaterInFullModeInTheProgramFolderAndEndsPinplot) {
  world.dialogs.answers = {MessageAnswer::Ok};
  check(";PINPLOT VERSION:22200\r\n");
  ASSERT_EQ(world.launcher.starts.size(), 2u);
  const FakeLauncher::Start& full = world.launcher.starts[1];
  EXPECT_EQ(full.program, (programs / "pinfetch").string());
  // It installs only a release above the one running.
  EXPECT_EQ(full.arguments, (std::vector<std::string>{"--workdir", programs.string(), "--url", "-",
                                                      "--running-version", "22100"}));
  EXPECT_EQ(full.input, state.updateurl + "\n");
  EXPECT_EQ(full.directory, programs.string());
  EXPECT_EQ(world.launcher.ended, std::vector<int>{101}) << "the full-mode run outlives pinplot";
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(world.pump.quits, 1);
}

TEST_F(UpdateCheckTest, ANewUpdaterReplacesTheOldOneOnlyWhenItMatchesItsKeptPin) {
  struct Case {
    const char* fault;
    std::optional<std::string> pinFile;
    bool replaced;
  };
  const std::string newUpdater = "new updater from the publisher";
  const std::string goodPin = pinLine({world.signatures.sha256Hex(newUpdater), kNewUpdaterProgram}) + "\r\n";
  const std::string otherPin = pinLine({world.signatures.sha256Hex("some other file"), kNewUpdaterProgram}) + "\r\n";
  const std::vector<Case> cases{
      {"the pin matches", goodPin, true},
      {"the pin is another file's", otherPin, false},
      {"no pin was kept", std::nullopt, false},
      {"a pin for another name", pinLine({world.signatures.sha256Hex(newUpdater), "pinfetch"}) + "\r\n", false},
  };
  for (const Case& c : cases) {
    writeProgram("pinfetch", "old updater");
    fs::permissions(programs / "pinfetch", fs::perms(0755));
    writeProgram(kNewUpdaterProgram, newUpdater);
    if (c.pinFile) writeProgram(kNewUpdaterPinFile, *c.pinFile);
    std::string updaterWhenStarted;
    world.launcher.starts.clear();
    world.pump.onYield = [&] { if (updaterWhenStarted.empty()) updaterWhenStarted = programFile("pinfetch"); };
    check(";PINPLOT VERSION:22100\r\n");
    EXPECT_EQ(updaterWhenStarted, c.replaced ? newUpdater : "old updater") << c.fault;
    EXPECT_FALSE(fs::exists(programs / kNewUpdaterProgram)) << c.fault;
    EXPECT_FALSE(fs::exists(programs / kNewUpdaterPinFile)) << c.fault;
    EXPECT_EQ(fs::status(programs / "pinfetch").permissions() & fs::perms::owner_exec, fs::perms::owner_exec)
        << c.fault << ": the updater stays a program";
  }
}

TEST_F(UpdateCheckTest, AnInstallationOfThePackageManagerIsLeftToIt) {
  const fs::path usr = world.root / "usr";
  ctx.memos.of<UpdateCheckSetup>().packageRoot = usr.string();
  programs = usr / "bin";
  fs::create_directories(programs);
  world.launcher.folder = programs.string();
  writeProgram("pinfetch", "packaged updater");
  writeProgram(kNewUpdaterProgram, "stray file");
  writeProgram(kNewUpdaterPinFile, pinLine({world.signatures.sha256Hex("stray file"), kNewUpdaterProgram}) + "\r\n");
  world.dialogs.answers = {MessageAnswer::Ok};

  check(";PINPLOT VERSION:22200\r\n");
  EXPECT_EQ(programFile("pinfetch"), "packaged updater") << "no file under the package's folder is replaced";
  EXPECT_TRUE(fs::exists(programs / kNewUpdaterProgram));
  ASSERT_EQ(world.launcher.starts.size(), 1u) << "the check-only start alone";
  EXPECT_EQ(world.launcher.starts[0].arguments.back(), kCheckOnlyArgument);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].title, "UPDATE AVAILABLE");
  EXPECT_NE(world.dialogs.shown[0].prompt.find("RunningVer> 22100 PostedVer> 22200"), std::string::npos);
  EXPECT_NE(world.dialogs.shown[0].prompt.find("installed by the system's package manager, which also updates it"),
            std::string::npos);
  EXPECT_EQ(world.pump.quits, 0);
}

TEST(InstalledByPackage, TheRootAndTheFoldersInItOnly) {
  EXPECT_TRUE(installedByPackage("/usr/bin", "/usr"));
  EXPECT_TRUE(installedByPackage("/usr", "/usr"));
  EXPECT_FALSE(installedByPackage("/usr2/bin", "/usr")) << "a folder whose name begins the same";
  EXPECT_FALSE(installedByPackage("/home/operator/pinplot", "/usr"));
}

}  // namespace
}  // namespace pinplot::testing
