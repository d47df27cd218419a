// The real pinplot program, run as a person or a script runs it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::Outcome;
using pinplot::testing::runProgram;
using pinplot::testing::slurp;

// A windowed start must not find a display by accident.
void withoutDisplay() {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
}

const std::string kProgram = std::string(PINPLOT_BIN_DIR) + "/pinplot";

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pinplot-binary-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with its output going to files; `whileRunning` gets its process id.
  Outcome run(const std::vector<std::string>& args, const std::function<void(pid_t)>& whileRunning = {}) {
    std::vector<std::string> line{kProgram};
    line.insert(line.end(), args.begin(), args.end());
    return runProgram(line, dir / "run", {withoutDisplay, whileRunning});
  }

  void writeImportFile(const std::string& content) {
    std::ofstream(dir / "work" / "pinplot.imp", std::ios::binary) << content;
  }
  std::string workFile(const std::string& name) { return slurp(dir / "work" / name); }

  fs::path dir;
};

TEST_F(ProgramRun, HeadlessImportReplaysTheFileAndEndsAfterTheNotice) {
  writeImportFile(
      "N0CALL-9>S32U6T,WIDE1-1,WIDE2-1:`(_fn\"Oj/]\"4T}=\r\n"
      "# logresp N0CALL unverified, server T2TEXAS\r\n"
      "W6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n");
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("pinplot: message \"PINPLOT IMPORT NOTICE\": Pinplot has completed the import of the "
                       "PINPLOT.IMP file. [OK] -> OK\n"),
            std::string::npos)
      << r.err;
  // The replay ran in that directory: the reports' map files are there, and no error record.
  EXPECT_TRUE(fs::exists(dir / "work" / "pinplot.mxf"));
  EXPECT_FALSE(fs::exists(dir / "work" / "pinplot.err"));
}

TEST_F(ProgramRun, TheWordImportIsReadWithoutRegardToCaseAfterTheOptions) {
  writeImportFile("N0CALL>APRS:>status\r\n");
  const Outcome r = run({"ImPoRt", "--workdir", (dir / "work").string(), "--headless"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("PINPLOT IMPORT NOTICE"), std::string::npos) << r.err;
}

TEST_F(ProgramRun, AMissingImportFileIsRecordedSaidAndEndsWithAFailureStatus) {
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_NE(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("pinplot: message \"PINPLOT IMPORT NOTICE\": Pinplot could not read the PINPLOT.IMP file: "
                       "File not found."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("has completed"), std::string::npos) << r.err;
  EXPECT_NE(workFile("pinplot.err").find("ERROR  53File not found in SUB FORMLOAD "), std::string::npos);
}

TEST_F(ProgramRun, VersionAndHelp) {
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pinplot 2.21.0\n");
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("pinplot [--headless] [--workdir DIR] [--check-for-updates] [--status-board [ADDRESS:]PORT] "
                          "[t|import]"),
            std::string::npos);
}

TEST_F(ProgramRun, BadCommandLinesAndWorkingDirectoriesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  const std::string aFile = (dir / "afile").string();
  std::ofstream(aFile) << "x";
  const Case cases[] = {
      {"unknown option", {"--headles", "import"}, "unknown option --headles"},
      {"--workdir without a directory", {"--headless", "--workdir"}, "--workdir needs a directory"},
      {"missing working directory", {"--headless", "--workdir", "/nonexistent/pinplot"}, "does not exist"},
      {"a file as working directory", {"--headless", "--workdir", aFile}, "not a directory"},
      {"a status board port out of range", {"--headless", "--status-board", "127.0.0.1:70000"},
       "--status-board needs [ADDRESS:]PORT, not 127.0.0.1:70000"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
}

TEST_F(ProgramRun, AWindowedStartWithNoDisplaySaysSoInsteadOfCrashing) {
  const Outcome r = run({"--workdir", (dir / "work").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// Settings written by an older run (password in the clear) are read at every start and written
// back: the first start protects the password for this user, and from then on the file stays
// the same byte for byte, start after start.
TEST_F(ProgramRun, SettingsSurviveRestartsUnchangedWithTheirPasswordProtected) {
  const std::string keyHome = (dir / "config").string();
  ::setenv("XDG_CONFIG_HOME", keyHome.c_str(), 1);
  const std::string chosen = (dir / "work" / "maps" / "route.txf").string();
  std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary)
      << "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n0\r\n"
      << chosen << "\r\nCALL ID-1\r\nK1ABC\r\nCALL ID-3\r\nCALL ID-4\r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n30\r\n"
      << "Stdimport\r\nNEW_CONFIG_FORMAT_BELOW\r\n\"MAPTYPE\",\"maptechSTD\"\r\n\"SOUND\",1\r\n"
      << "\"TELNETLOGINNAME\",\"n0call\"\r\n\"TELNETLOGINPASSWORD\",\"hunter2\"\r\n"
      << "\"IMPORTPATHMAPTECH\",\"" << chosen << "\"\r\n\"MAPDATAFORMAT\",\"OptionMapPostOTHER\"\r\n"
      << "\"TACTICALTEAM2\",\"Engine 3\"\r\n";
  writeImportFile("");
  std::string first;
  for (int start = 1; start <= 3; ++start) {
    const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string settings = workFile("pinplot.cfg");
    if (start == 1) first = settings;
    EXPECT_EQ(settings, first) << "start " << start;
  }
  ::unsetenv("XDG_CONFIG_HOME");
  const std::string lines[] = {"\r\nK1ABC\r\n", "\r\n30\r\n", "\"MAPTYPE\",\"maptechSTD\"\r\n",
                               "\"TELNETLOGINNAME\",\"n0call\"\r\n", "\"IMPORTPATHMAPTECH\",\"" + chosen + "\"\r\n",
                               "\"MAPDATAFORMAT\",\"OptionMapPostOTHER\"\r\n", "\"TACTICALTEAM2\",\"Engine 3\"\r\n",
                               "\"SOUND\",1\r\n"};
  for (const std::string& line : lines) EXPECT_NE(first.find(line), std::string::npos) << line;
  EXPECT_EQ(first.find("hunter2"), std::string::npos) << "the password is stored protected";
  EXPECT_EQ(first.find("\"TELNETLOGINPASSWORD\",\"\"\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "config" / "pinplot" / "secret.key"));
}

// Headless without "import" keeps running until told to end, then ends cleanly.
TEST_F(ProgramRun, HeadlessRunsUntilAnEndSignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    // An error file one line too long: the start-up cuts it, which shows the program running.
    const fs::path errorFile = dir / "work" / "pinplot.err";
    {
      std::ofstream out(errorFile, std::ios::binary);
      for (int line = 0; line < 1002; ++line) out << "line\r\n";
    }
    const auto cut = [&] { return fs::file_size(errorFile) == 1001 * 6; };
    const Outcome r = run({"--headless", "--workdir", (dir / "work").string()}, [&](pid_t child) {
      // Running: it has cut the error file at start-up and has not ended by itself.
      for (int i = 0; i < 2000 && !cut(); ++i) ::usleep(5000);
      EXPECT_TRUE(cut()) << "the program did not start";
      EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
      ::kill(child, signal);
    });
    EXPECT_EQ(r.status, 0) << "signal " << signal << ": " << r.err;
    fs::remove(dir / "work" / "pinplot.err");
  }
}

}  // namespace
