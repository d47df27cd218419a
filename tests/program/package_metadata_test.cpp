// What a software centre and the Debian tools read of the package: the desktop entry passes
// desktop-file-validate, the AppStream metainfo passes appstreamcli (no network), launches that
// desktop entry and names this version; the .deb cpack makes from this build holds them (and the
// help pages) and lintian finds neither an error nor a warning in it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::runProgram;
using testing::slurp;

// Runs the system's packaging tools as child processes and judges them by exit status and captured
// output. The fixture gives each test a scratch folder of its own, so the files in the packaging
// folder are only read; the second test also needs a build tree that cpack can package.
const fs::path kPackaging = fs::path(PINPLOT_SOURCE_DIR) / "packaging";
const fs::path kMetainfo = kPackaging / "org.pinplot.Pinplot.metainfo.xml";

class PackageMetadata : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs side by side apart; a folder left under the same name
    // is cleared first.
    scratch = fs::temp_directory_path() / ("pinplot-package-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }
  testing::Outcome run(const std::vector<std::string>& args) { return runProgram(args, scratch / "run"); }
  fs::path scratch;
};

TEST_F(PackageMetadata, TheDesktopEntryAndTheMetainfoValidate) {
  const testing::Outcome desktop = run({"/usr/bin/desktop-file-validate", (kPackaging / "pinplot.desktop").string()});
  EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
  // The validator can exit with 0 and still print warnings or hints, so silence is required as
  // well.
  EXPECT_EQ(desktop.out + desktop.err, "") << "desktop-file-validate has something to say";
  const testing::Outcome appstream = run({"/usr/bin/appstreamcli", "validate", "--no-net", kMetainfo.string()});
  EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;
  const std::string metainfo = slurp(kMetainfo);
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">pinplot.desktop</launchable>"), std::string::npos);
  // The closing quote ends the match: for 2.21.0, a release 2.21.01 does not count.
  EXPECT_NE(metainfo.find(std::string("<release version=\"") + PINPLOT_VERSION + "\""), std::string::npos)
      << "the metainfo's releases lack this version";
}

TEST_F(PackageMetadata, TheDebianPackageHoldsThemAndIsLintianClean) {
  const fs::path build = fs::path(PINPLOT_BIN_DIR).parent_path();
  const testing::Outcome made = run({"/usr/bin/cpack", "-G", "DEB", "--config", (build / "CPackConfig.cmake").string(),
                                     "-B", (scratch / "deb").string()});
  // Must stop the test on failure: iterating over a deb folder that was never made would throw.
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(scratch / "deb")) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << made.out;
  // rfind from position 0 matches only at the start, and the last underscore closes the version:
  // pinplot_2.21.0_amd64.deb passes, pinplot_2.21.0-1_amd64.deb does not.
  EXPECT_EQ(deb.filename().string().rfind(std::string("pinplot_") + PINPLOT_VERSION + "_", 0), 0u) << deb;
  const testing::Outcome contents = run({"/usr/bin/dpkg-deb", "--contents", deb.string()});
  for (const char* file : {"./usr/share/metainfo/org.pinplot.Pinplot.metainfo.xml", "./usr/share/applications/pinplot.desktop",
                           "./usr/share/pinplot/help/index.html", "./usr/share/pinplot/help/keyboard.html"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << " is not in the package";
  }
  // With --fail-on, warnings set a failing exit status as errors do; lesser tags still pass.
  const testing::Outcome lintian = run({"/usr/bin/lintian", "--fail-on", "error,warning", deb.string()});
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
}

}  // namespace
}  // namespace pinplot
