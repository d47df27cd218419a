// The update check through the real programs: pinplot, installed in a folder of the operator's own,
// asks pinfetch for the instructions a publisher posted on a loopback web server, is told a newer
// version is there, is answered OK and ends; pinfetch then installs the new version in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

  // pinplot.cfg with every setting at its start value but the update settings, which name the
  // loopback site and the test's publisher key.
  void writeSettings(const std::string& publicKey) {
    std::string settings;
    for (const std::string& line : pinplot::splitLines(slurp(kSourceDir / "tests/data/config/initial_settings.cfg"))) {
      if (line.starts_with("\"UPDATEURL\"")) settings += "\"UPDATEURL\",\"" + siteUrl("pinfetchinstructions.txt") + "\"";
      else if (line.starts_with("\"UPDATEKEY\"")) settings += "\"UPDATEKEY\",\"" + publicKey + "\"";
      else settings += line;
      settings += "\r\n";
    }
    spit(root / "work/pinplot.cfg", settings);
  }

  fs::path root;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(UpdateCheckRun, APostedNewerVersionIsOfferedAndInstalledInTheProgramFolder) {
  const Outcome key = publisher({"--new-key", (root / "publisher.key").string()});
  ASSERT_EQ(key.status, 0) << key.err;
  const std::string newProgram = "#!/bin/sh\necho pinplot 2.22.0\n";
  spit(root / "site/pinplot", newProgram);
  const Outcome published = publisher({"--key", (root / "publisher.key").string(), (root / "site").string(), "2.22.0",
                                       siteUrl("")});
  ASSERT_EQ(published.status, 0) << published.err;
  writeSettings(key.out.substr(0, key.out.find('\n')));

  const Outcome r = runProgram({(root / "install/pinplot").string(), "--headless", "--verbose", "--workdir",
                                (root / "work").string(), "--check-for-updates"},
                               root / "pinplot");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, " status:  10sec. Checking for available updates\n")) << r.err;
  EXPECT_TRUE(contains(r.err, "pinplot: message \"UPDATE AVAILABLE   PROGRAM EXIT NOTICE\": UPDATE AVAILABLE: "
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

}  // namespace
