// The update check through the real programs: pinplot, installed in a folder of the operator's own,
// asks pinfetch for the instructions a publisher posted on a loopback web server, is told a newer
// version is there, is answered OK and ends; pinfetch then installs the new version in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "support/loopback_web_server.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::LoopbackServer;
using pinplot::testing::Outcome;
using pinplot::testing::ProgramRunOptions;
using pinplot::testing::runProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;
using pinplot::testing::waitFor;

const fs::path kBinDir = PINPLOT_BIN_DIR;
const fs::path kSourceDir = PINPLOT_SOURCE_DIR;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UpdateCheckRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("pinplot-update-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"site", "install", "work"}) fs::create_directories(root / folder);
    // The operator's own installation: the two programs side by side.
    for (const char* program : {"pinplot", "pinfetch"}) fs::copy_file(kBinDir / program, root / "install" / program);
    server = std::make_unique<LoopbackServer>(kSourceDir / "tests/updater", root / "site", false);
  }
  void TearDown() override {
    server.reset();
    fs::remove_all(root);
  }

  std::string siteUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server->port()) + "/" + path;
  }

  // The publisher's tool, run from the sources as a publisher runs it.
  Outcome publisher(const std::vector<std::string>& args) {
    std::vector<std::string> line{(kSourceDir / "scripts/publish-update").string()};
    line.insert(line.end(), args.begin(), args.end());
    const std::string buildDir = kBinDir.parent_path().string();
    return runProgram(line, root / "publish", {[buildDir] { ::setenv("PINPLOT_BUILD_DIR", buildDir.c_str(), 1); }});
  }

  // The publisher's key pair; the public key goes beside pinfetch in the installation, where
  // pinfetch takes it from.
  void makePublisherKey() {
    const Outcome key = publisher({"--new-key", (root / "publisher.key").string()});
    ASSERT_EQ(key.status, 0) << key.err;
    spit(root / "install/update-key.pub", key.out.substr(0, key.out.find('\n')) + "\n");
  }
  void publish(const std::string& version) {
    const Outcome published =
        publisher({"--key", (root / "publisher.key").string(), (root / "site").string(), version, siteUrl("")});
    ASSERT_EQ(published.status, 0) << published.err;
  }

  // pinplot.cfg with every setting at its start value but the update URL, which names the
  // loopback site (`url`, default: its instructions).
  void writeSettings(const std::string& url = "") {
    std::string settings;
    for (const std::string& line : pinplot::splitLines(slurp(kSourceDir / "tests/data/config/initial_settings.cfg"))) {
      if (line.starts_with("\"UPDATEURL\"")) {
        settings += "\"UPDATEURL\",\"" + (url.empty() ? siteUrl("pinfetchinstructions.txt") : url) + "\"";
      } else {
        settings += line;
      }
      settings += "\r\n";
    }
    spit(root / "work/pinplot.cfg", settings);
  }

  Outcome checkForUpdates(const ProgramRunOptions& options = {}) {
    return runProgram({(root / "install/pinplot").string(), "--headless", "--verbose", "--workdir", (root / "work").string(),
                       "--check-for-updates"},
                      root / "pinplot", options);
  }

  // The pinfetch processes running from the installation.
  std::vector<pid_t> installedUpdaters() const {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::error_code ignored;
      if (fs::read_symlink(entry.path() / "exe", ignored) == root / "install/pinfetch") {
        found.push_back(std::stoi(entry.path().filename().string()));
      }
    }
    return found;
  }

  fs::path root;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(UpdateCheckRun, APostedNewerVersionIsOfferedAndInstalledInTheProgramFolder) {
  makePublisherKey();
  const std::string newProgram = "#!/bin/sh\necho pinplot 2.22.0\n";
  spit(root / "site/pinplot", newProgram);
  publish("2.22.0");
  writeSettings();
  spit(root / "work/update-key.pub", "a key in the data folder decides nothing\n");

  const Outcome r = checkForUpdates();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, " status:  10sec. Checking for available updates\n")) << r.err;
  EXPECT_TRUE(contains(r.err, "Z message: \"UPDATE AVAILABLE   PROGRAM EXIT NOTICE\": UPDATE AVAILABLE: "
                              "Choosing OK will END the Pinplot program session so it can be updated. You must "
                              "also have a connection to the internet!   Continue? [OK/Cancel] -> OK\n"))
      << r.err;

  // pinplot has ended; pinfetch, started in full mode, replaces it and clears its instructions.
  const fs::path installed = root / "install/pinplot";
  EXPECT_TRUE(waitFor([&] { return slurp(installed) == newProgram && !fs::exists(root / "install/pinfetchinstructions.txt"); }))
      << slurp(root / "pinplot.err");
  EXPECT_TRUE(waitFor([&] { return contains(slurp(root / "pinplot.err"), "Your download is complete"); }))
      << slurp(root / "pinplot.err");
  EXPECT_EQ(fs::status(installed).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_TRUE(fs::exists(root / "work/pinfetchinstructions.txt")) << "the check-only run's file stays for pinplot";
}

// A stale server, or anyone on a plain http path, hands out an older signed release after the
// check saw the newer one: the full-mode run, told the running version, refuses it.
TEST_F(UpdateCheckRun, AnOlderReleaseServedAfterTheCheckIsRefused) {
  makePublisherKey();
  spit(root / "site/pinplot", "#!/bin/sh\necho pinplot 2.22.0\n");
  publish("2.22.0");
  writeSettings();
  const std::string installed = slurp(root / "install/pinplot");
  const Outcome r = checkForUpdates({{}, [&](pid_t) {
                                       // Once the check has the newer instructions, the site goes back.
                                       ASSERT_TRUE(waitFor([&] { return fs::exists(root / "work/pinfetchinstructions.txt"); }));
                                       spit(root / "site/pinplot", "#!/bin/sh\necho pinplot 0.1.0\n");
                                       publish("100");
                                     }});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "UPDATE AVAILABLE   PROGRAM EXIT NOTICE")) << r.err;
  EXPECT_TRUE(waitFor([&] { return contains(slurp(root / "pinplot.err"), "PINFETCH FAILED"); }))
      << slurp(root / "pinplot.err");
  EXPECT_TRUE(contains(slurp(root / "pinplot.err"),
                       "they post version 100, which is not above the running version 22100. Nothing was stored."))
      << slurp(root / "pinplot.err");
  EXPECT_EQ(slurp(root / "install/pinplot"), installed);
}

// The check waits ten seconds for a server that never answers; then pinfetch is ended with it.
// Meanwhile no local account can read the URL's name and password on pinfetch's command line.
TEST_F(UpdateCheckRun, TheCheckEndsTheUpdaterItStartedAndNeverShowsTheUrlsPassword) {
  makePublisherKey();
  writeSettings("http://ham:hunter2pass@127.0.0.1:" + std::to_string(server->port()) + "/stall/pinfetchinstructions.txt");
  std::string commandLine;
  const Outcome r = checkForUpdates({{}, [&](pid_t) {
                                       std::vector<pid_t> updaters;
                                       ASSERT_TRUE(waitFor([&] { return !(updaters = installedUpdaters()).empty(); }));
                                       commandLine = slurp("/proc/" + std::to_string(updaters[0]) + "/cmdline");
                                     }});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(commandLine, "--url")) << commandLine;
  EXPECT_FALSE(contains(commandLine, "hunter2pass")) << commandLine;
  EXPECT_FALSE(contains(commandLine, "ham:")) << commandLine;
  EXPECT_TRUE(installedUpdaters().empty()) << "pinfetch ended with the wait";
  EXPECT_TRUE(contains(r.err, "\"UPDATE FAILED\": ERR53: Pinplot cannot access the update information.")) << r.err;
}

}  // namespace
