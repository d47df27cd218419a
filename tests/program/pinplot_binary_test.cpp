// The real pinplot program, run as a person or a script runs it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/settings_fixture.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::Outcome;
using pinplot::testing::runProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;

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
  EXPECT_NE(r.err.find("Z message: \"PINPLOT IMPORT NOTICE\": Pinplot has completed the import of the "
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
  EXPECT_NE(r.err.find("Z message: \"PINPLOT IMPORT NOTICE\": Pinplot could not read the PINPLOT.IMP file: "
                       "File not found."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("has completed"), std::string::npos) << r.err;
  EXPECT_NE(workFile("pinplot.err").find("ERROR  53File not found in SUB FORMLOAD "), std::string::npos);
}

// A settings file of a format this program cannot read: its prompt's OK starts again without it,
// and the import that then fails is a failed start all the same.
TEST_F(ProgramRun, AFailedImportAfterTheFormatPromptIsAFailure) {
  std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary)
      << "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n9.9\r\n";
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("Pinplot could not read the PINPLOT.IMP file"), std::string::npos) << r.err;
}

// A KISS address in the settings that is no address: the journal says why nothing connects.
TEST_F(ProgramRun, AKissAddressThatCannotBeReadIsToldWithItsReason) {
  std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary)
      << pinplot::testing::ConfigText().record("KISSTCPADDRESS", "\"localhost:99999\"").text();
  writeImportFile("");
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Z kiss: KISS FAILED: \"localhost:99999\" is not a host:port address (a port from 1 to 65535). "
                       "No attempt is made until the address is set again in the Ports menu\n"),
            std::string::npos)
      << r.err;
}

// The configured serial device is not there: the journal tells the failure and the closed port,
// and never that the program waits for the TNC on it.
TEST_F(ProgramRun, APortThatFailsToOpenAtStartIsShownClosedNotWaitedFor) {
  writeImportFile("");
  const std::string missing = (dir / "no-such-tty").string();
  const Outcome r = runProgram({kProgram, "--headless", "--verbose", "--workdir", (dir / "work").string(), "import"}, dir / "run",
                               {.inChild = [&] {
                                  withoutDisplay();
                                  ::setenv("PINPLOT_SERIAL_DEVICE", missing.c_str(), 1);
                                  ::setenv("PINPLOT_COMPORT", "1", 1);
                                }});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Z message: \"COM PORT ERROR\": COM PORT SPECIFIED DOES NOT EXIST OR HAS FAILED."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Z status: <<< NOTICE >>> COM PORT CLOSED!!!\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Waiting to confirm com activity"), std::string::npos) << r.err;
  EXPECT_NE(workFile("pinplot.err").find(" in SUB OPENPORT "), std::string::npos);
}

// A file from before the GPX and KML record, with a map program that has keystroke posting: the
// live KML goes on being written, as with any other map program.
TEST_F(ProgramRun, AnOlderSettingsFileKeepsTheGpxAndKmlFilesOn) {
  std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary)
      << "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n0\r\n\r\n"
      << "CALL ID-1\r\nCALL ID-2\r\nCALL ID-3\r\nCALL ID-4\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n60\r\n\r\n"
      << "NEW_CONFIG_FORMAT_BELOW\r\n\"MAPTYPE\",\"streetatlas50\"\r\n\"CREATEMAPFILEMAPTECH\",#TRUE#\r\n";
  writeImportFile("W6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n");
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(workFile("pinplot.kml").find("W6YX"), std::string::npos) << r.err;
  EXPECT_NE(workFile("pinplot.gpx").find("W6YX"), std::string::npos) << r.err;
}

TEST_F(ProgramRun, VersionAndHelp) {
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pinplot 2.21.0\n");
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("pinplot [--headless [--verbose]] [--workdir DIR] [--base-map FILE] [--check-for-updates] [--status-board [ADDRESS:]PORT]\n"
                 "               [--serial DEVICE[:SPEED] [--serial-kiss]] [--kiss-tcp HOST:PORT]\n"
                 "               [--aprs-is HOST:PORT] [--aprs-is-user CALL] [--aprs-is-password-stdin]\n"
                 "               [--message CALL:TEXT]... [t|import]"),
            std::string::npos);
  // Port numbers count the devices the system lists, USB adapters first; no fixed ttyS device.
  EXPECT_NE(help.out.find("port n is the n-th serial device the system lists, USB adapters first"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("ttyS<"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("/dev/serial/by-id"), std::string::npos) << help.out;
  // The word t connects; it does not only show a status.
  EXPECT_NE(help.out.find("  t              connect to the APRS-IS server with the saved settings at the start\n"),
            std::string::npos)
      << help.out;
}

// A base map given on the command line is opened read-only and saved as the choice; one that is
// no MBTiles file is told and leaves the settings as they were. The file is made by the sqlite3
// program, as another tool would make it.
TEST_F(ProgramRun, TheBaseMapOptionOpensSavesOrRefusesTheFile) {
  writeImportFile("");
  const std::string map = (dir / "streets.mbtiles").string();
  const std::string sql =
      "CREATE TABLE metadata (name TEXT, value TEXT); INSERT INTO metadata VALUES ('format', 'png');"
      "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
      "INSERT INTO tiles VALUES (0, 0, 0, X'89504E470D0A1A0A');";
  ASSERT_EQ(std::system(("sqlite3 '" + map + "' \"" + sql + "\"").c_str()), 0);
  const std::string bytes = slurp(map);
  const Outcome opened = run({"--headless", "--workdir", (dir / "work").string(), "--base-map", map, "import"});
  ASSERT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.err.find("base map"), std::string::npos) << opened.err;
  EXPECT_NE(workFile("pinplot.cfg").find("\"BASEMAP\",\"" + map + "\"\r\n"), std::string::npos);
  EXPECT_EQ(slurp(map), bytes) << "never written";

  const std::string notes = (dir / "notes.txt").string();
  std::ofstream(notes) << "not a map\n";
  const std::string settings = workFile("pinplot.cfg");
  const Outcome refused = run({"--headless", "--workdir", (dir / "work").string(), "--base-map", notes, "import"});
  ASSERT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.err.find("The base map " + notes + " is not an SQLite file"), std::string::npos) << refused.err;
  EXPECT_EQ(workFile("pinplot.cfg"), settings);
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

// Lines of the journal that begin (after the time) with `what`.
std::size_t journalLines(const std::string& journal, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = journal.find("Z " + what + ": "); at != std::string::npos;
       at = journal.find("Z " + what + ": ", at + 1)) {
    ++count;
  }
  return count;
}

// An import as a busy feed brings it: eight units (who take the eight slots as they are first
// heard, the tracked ones as the settings say), strangers past them, spoilt lines and server
// comments. Its journal holds one line for
// each report of a slot's station and a few more, whatever else the lines are; the spoilt lines'
// records stay in pinplot.err. Verbose, the status line's changes are added, several a line.
TEST_F(ProgramRun, AHeadlessImportJournalsEachReportOfASlotStationAndAFewLinesMore) {
  constexpr int kBlocks = 1000;
  std::string imp;
  const auto report = [](const std::string& station, int i) {
    char position[64];
    std::snprintf(position, sizeof position, "!45%02d.%02dN/12240.07W>", 10 + i % 40, i % 100);
    return station + ">APRS,TCPIP*:" + position + "\r\n";
  };
  for (int unit = 0; unit < 8; ++unit) imp += report("UNIT-" + std::to_string(unit), 0);
  for (int i = 1; i <= kBlocks; ++i) {
    for (int unit : {i % 8, (i + 3) % 8, (i + 5) % 8}) imp += report("UNIT-" + std::to_string(unit), i);
    for (int stranger = 0; stranger < 4; ++stranger) imp += report("KF7X" + std::to_string(stranger), i);
    imp += "KF7XYZ-1>APRS:!45x1.79N/12240.07W>spoilt\r\n";
    imp += "KF7XYZ-2>APRS:!4531.79N/1224y.07W>spoilt\r\n";
    imp += "# aprsc 2.1.14-g5e22b37 15 Dec 2026 07:30:05 GMT T2TEST 127.0.0.1:14580\r\n";
  }
  writeImportFile(imp);
  const int lines = 8 + 10 * kBlocks, undecodable = 2 * kBlocks;

  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Which slots are tracked is the settings' business; each report of their stations has its line.
  const std::string counted = "Z counts: " + std::to_string(lines) + " lines read, ";
  const std::size_t countsAt = r.err.find(counted);
  ASSERT_NE(countsAt, std::string::npos) << r.err;
  const std::size_t slotReports = std::stoul(r.err.substr(countsAt + counted.size()));
  EXPECT_NE(r.err.find(counted + std::to_string(slotReports) + " reports of slot stations, " +
                       std::to_string(undecodable) + " undecodable lines\n"),
            std::string::npos)
      << r.err;
  EXPECT_GE(slotReports, static_cast<std::size_t>(kBlocks / 2)) << "too few units tracked to show anything";
  EXPECT_EQ(journalLines(r.err, "report"), slotReports) << r.err;
  const std::size_t all = static_cast<std::size_t>(std::count(r.err.begin(), r.err.end(), '\n'));
  EXPECT_LE(all, slotReports + 12) << r.err;
  EXPECT_NE(r.err.find("Z report: A UNIT-0 45.1667 -122.6678 new\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Z exit: status 0\n"), std::string::npos) << r.err;
  EXPECT_EQ(journalLines(r.err, "status"), 0u);
  const std::string errorFile = workFile("pinplot.err");
  EXPECT_GE(std::count(errorFile.begin(), errorFile.end(), '\n'), 2 * undecodable);

  const Outcome verbose = run({"--headless", "--verbose", "--workdir", (dir / "work").string(), "import"});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_GT(journalLines(verbose.err, "status"), static_cast<std::size_t>(lines));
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

// No file the program writes in its folder is written through a symbolic link planted under its
// name: a run's every file, the error and debug records included, and appends above all.
TEST_F(ProgramRun, LinksPlantedForEveryFileARunWritesAreNeverWrittenThrough) {
  const std::string lines =
      "N0CALL-9>S32U6T,WIDE1-1,WIDE2-1:`(_fn\"Oj/]\"4T}=\r\n"
      "W6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n"
      "KF7XYZ-1>APRS:!45x1.79N/12240.07W>spoilt\r\n";
  writeImportFile(lines);
  ASSERT_EQ(run({"--headless", "--workdir", (dir / "work").string(), "import"}).status, 0);
  std::vector<std::string> names{"pinplot.err", "pinplot.log", "pinplot.cfg"};
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "work")) {
    const std::string name = entry.path().filename().string();
    if (name != "pinplot.imp" && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  ASSERT_GT(names.size(), 6u) << "the run wrote too few files to show anything";

  fs::remove_all(dir / "work");
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "victims");
  writeImportFile(lines);
  for (const std::string& name : names) {
    spit(dir / "victims" / name, "someone else's " + name + "\r\n");
    fs::create_symlink(dir / "victims" / name, dir / "work" / name);
  }
  const Outcome r = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_LT(r.status, 128) << r.err;
  for (const std::string& name : names) {
    EXPECT_EQ(slurp(dir / "victims" / name), "someone else's " + name + "\r\n") << name << " was written through its link";
  }
}

}  // namespace

namespace {

// Two programs in one folder would interleave their records: while one runs there, a second start
// is refused with the holder's process id, writes nothing and fails; once the first has ended,
// the folder is free again.
TEST_F(ProgramRun, ASecondStartInTheSameFolderIsRefusedUntilTheFirstEnds) {
  writeImportFile("W6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n");
  Outcome second;
  pid_t holder = 0;
  const Outcome first = run({"--headless", "--workdir", (dir / "work").string()}, [&](pid_t child) {
    holder = child;
    // The journal's first line is written once the folder is held.
    EXPECT_TRUE(pinplot::testing::waitFor([&] { return slurp(dir / "run.err").find(" start: ") != std::string::npos; }));
    second = runProgram({kProgram, "--headless", "--workdir", (dir / "work").string(), "import"}, dir / "second",
                        {withoutDisplay});
    ::kill(child, SIGTERM);
  });
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_EQ(second.err, "pinplot: already running in this folder (process " + std::to_string(holder) + ")\n");
  EXPECT_FALSE(fs::exists(dir / "work" / "pinplot.mxf")) << "the refused start replayed its import";
  const Outcome third = run({"--headless", "--workdir", (dir / "work").string(), "import"});
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_TRUE(fs::exists(dir / "work" / "pinplot.mxf"));
}

}  // namespace
