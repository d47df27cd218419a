// The real pinplot program, headless, with what it keeps secret and the settings file it keeps:
// a saved password it cannot open, a password with blanks in its journal, the process kept out of
// core dumps, and a pinplot.cfg that is cut short or read-only.
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings_fixture.h"
#include "platform/sodium/sodium_secret_protector.h"
#include "support/aprs_is_server.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using pinplot::SodiumSecretProtector;
using pinplot::testing::AprsIsServer;
using pinplot::testing::ConfigText;
using pinplot::testing::RunningProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;
using pinplot::testing::waitFor;

// Compared to the letter with the program's log, and counted there as well, so a change of wording
// in the program has to be made here too.
constexpr const char* kUnreadableNotice = "the saved password cannot be read on this account: enter it again";

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SavedSecrets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("pinplot-secrets-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The program's own key lives here; none of the test's.
  std::map<std::string, std::string> environment(const std::map<std::string, std::string>& more = {}) {
    // Tests that plant a key put it at config/pinplot/secret.key under dir, so this variable and
    // that path must change together.
    std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", (dir / "config").string()},
                                              {"PINPLOT_TELNET_RETRY_MS", "200"},
                                              {"PINPLOT_TELNET_RETRY_LIMIT_MS", "800"}};
    // Assignment, unlike insert, lets a test's own value replace one of the defaults above.
    for (const auto& [name, value] : more) env[name] = value;
    return env;
  }
  // Settings that connect to the loopback server as N0CALL.
  ConfigText serverSettings() {
    // Returned as a ConfigText rather than as text, so that a test can add records of its own
    // before it writes the file. The port is the one the fixture's server is listening on.
    return ConfigText()
        .record("TELNETADDRESS", "\"127.0.0.1\"")
        .record("TELNETPORT", std::to_string(server.port()))
        .record("TELNETLOGINNAME", "\"N0CALL\"")
        .record("TELNETSERVERCOMMAND", "\"filter r/45.5/-122.6/50\"");
  }
  void writeSettings(const std::string& content) { spit(dir / "work" / "pinplot.cfg", content); }

  AprsIsServer server{{.keepaliveMs = 200, .verifiedPassword = "s3cret"}};
  fs::path dir;
};

// Protected under another key: another account, or a service's User= whose home holds no key.
TEST_F(SavedSecrets, APasswordProtectedUnderAnotherKeyIsNeverSentNorLost) {
  // Two keys are in play: this one, in a folder the program is not told about, encrypts the saved
  // password, while the next line uses the key path the program is given. The program therefore
  // has a key, but the wrong one for this record.
  SodiumSecretProtector elsewhere(dir / "elsewhere" / "pinplot" / "secret.key");
  SodiumSecretProtector(dir / "config" / "pinplot" / "secret.key").protect("a key of this account's own");
  writeSettings(serverSettings().record("TELNETLOGINPASSWORD", "\"PROTECTED:" + elsewhere.protect("s3cret") + "\"").text());
  const std::string written = slurp(dir / "work" / "pinplot.cfg");
  // From the record's name to the end of the file; the next line cuts that after the first line
  // end and keeps the "\r\n", so the later comparison covers the line ending too. A file without
  // the record makes substr throw, which fails the test here.
  const std::string stored = written.substr(written.find("\"TELNETLOGINPASSWORD\""));
  const std::string storedLine = stored.substr(0, stored.find("\r\n") + 2);

  RunningProgram program(dir, true, environment(), "t");
  ASSERT_TRUE(server.waitFor([&] { return !server.logins().empty(); })) << program.log();
  // In APRS-IS a passcode of -1 marks an unverified login, so the program still connects, and
  // neither the password nor its encrypted form goes out.
  EXPECT_EQ(server.logins()[0], "user N0CALL pass -1 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n");
  ASSERT_TRUE(program.logShows(kUnreadableNotice)) << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  // Counted only after the program has ended, so that a notice repeated later in the run or during
  // shutdown would be caught as well.
  EXPECT_EQ(occurrences(program.log(), kUnreadableNotice), 1u) << program.log();
  const std::string after = program.file("pinplot.cfg");
  EXPECT_NE(after.find("NEW_CONFIG_FORMAT_BELOW"), std::string::npos);
  // One exact match means that the record was neither dropped, nor encrypted afresh, nor written
  // twice when the file was saved.
  EXPECT_EQ(occurrences(after, storedLine), 1u) << "kept byte for byte:\n" << storedLine << after;
}

TEST_F(SavedSecrets, APasswordWithBlanksIsMaskedWholeInTheJournal) {
  // The settings come from the environment here, with no pinplot.cfg written beforehand. The
  // password has one blank and then two, so the login line also shows whether a run of blanks
  // survives.
  RunningProgram program(dir, true,
                         environment({{"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(server.port())},
                                      {"PINPLOT_TELNET_LOGIN", "N0CALL"},
                                      {"PINPLOT_TELNET_PASSWORD", "my secret  pass"},
                                      {"PINPLOT_TELNET_COMMAND", "filter r/45.5/-122.6/50"}}),
                         "t");
  ASSERT_TRUE(server.waitFor([&] { return !server.logins().empty(); })) << program.log();
  EXPECT_EQ(server.logins()[0], "user N0CALL pass my secret  pass vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n");
  ASSERT_TRUE(program.logShows("Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"))
      << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0);
  const std::string log = program.log();
  // Two searches, because a mask that ended at the first blank would print "**** secret  pass":
  // that gets past this one and is caught by the next.
  EXPECT_EQ(log.find("my secret"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret  pass"), std::string::npos) << log;
}

// What the kernel shows of a running process: the files in /proc/PID belong to root while the
// process is not dumpable, to the process's own user otherwise; its limits hold the core file size.
struct ProcessSeen {
  // The value matches neither root nor the test's user, so a failed stat cannot pass for either
  // answer.
  uid_t owner = static_cast<uid_t>(-1);  // none seen
  std::string coreLimit;  // the "Max core file size" line
};

ProcessSeen seenInProc(pid_t pid) {
  ProcessSeen seen;
  struct stat info {};
  if (::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &info) == 0) seen.owner = info.st_uid;
  std::istringstream limits(slurp("/proc/" + std::to_string(pid) + "/limits"));
  for (std::string line; std::getline(limits, line);) {
    // rfind with position 0 tests only the start of the line, which makes it a prefix check.
    if (line.rfind("Max core file size", 0) == 0) seen.coreLimit = line;
  }
  return seen;
}

// Skips the 18 characters of the label and reads the next two words, the soft and the hard limit:
// "Max core file size 0 0 bytes" gives "0" and "0", hence true. The hard limit counts too, because
// a process may raise its soft limit up to it. The line must begin with the label; substr throws
// on an empty one.
bool noCoreFiles(const std::string& limitLine) {
  std::istringstream words(limitLine.substr(std::string("Max core file size").size()));
  std::string soft, hard;
  words >> soft >> hard;
  return soft == "0" && hard == "0";
}

// Run as an ordinary user (nobody, when the test runs as the superuser), so that the owner of the
// files in /proc/PID tells; a program that does not keep itself private (sleep) shows the
// difference.
TEST_F(SavedSecrets, TheRunningProgramsAreNeitherDumpableNorWriteCoreFiles) {
  constexpr uid_t kNobody = 65534;
  const bool superuser = ::geteuid() == 0;
  // The user the children run as, and so the expected owner of the /proc files of a process that
  // stays dumpable.
  const uid_t user = superuser ? kNobody : ::geteuid();
  if (superuser) {
    // Execute permission for others lets nobody pass through dir to reach work without being able
    // to list it; work itself changes owner so that the programs can write there.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_EQ(::chown((dir / "work").c_str(), kNobody, kNobody), 0);
  }
  // An update server that takes the connection and never answers keeps pinfetch waiting.
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections to a listening socket by itself, so without any accept the
  // client is connected and waits for a reply.
  ASSERT_EQ(::listen(silent, 4), 0);
  // The bind asked for port 0, which lets the kernel choose a free one; this reads the choice back
  // for the URL.
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/pinfetchinstructions.txt";
  // The flag is the expected result for both checks. The sleep case must come out the other way,
  // which proves that the checks can tell the difference.
  const struct {
    std::vector<std::string> args;
    bool keepsPrivate;
  } cases[] = {
      {{std::string(PINPLOT_BIN_DIR) + "/pinplot", "--headless", "--workdir", (dir / "work").string()}, true},
      {{std::string(PINPLOT_BIN_DIR) + "/pinfetch", "--headless", "--workdir", (dir / "work").string(), "--url", url,
        "pinplotupdatecheckonly"},
       true},
      {{"/bin/sleep", "30"}, false},
  };
  for (const auto& c : cases) {
    ProcessSeen seen;
    pinplot::testing::runProgram(
        c.args, dir / "run",
        {.inChild =
             [&] {
               ::setenv("HOME", (dir / "work").c_str(), 1);
               ::setenv("XDG_CONFIG_HOME", (dir / "work").c_str(), 1);
               ::unsetenv("DISPLAY");
               // Core files allowed to begin with, as far as the test's own hard limit lets.
               rlimit some{};
               ::getrlimit(RLIMIT_CORE, &some);
               // Only a privileged process may raise its hard limit, so this is done for the
               // superuser alone, and before the user changes below.
               if (superuser) some.rlim_max = 1 << 20;
               some.rlim_cur = some.rlim_max;
               if (::setrlimit(RLIMIT_CORE, &some) != 0) std::_Exit(125);
               // The order matters: once setuid has given up root, the process may no longer
               // change its groups.
               if (superuser && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                 std::_Exit(126);
               }
             },
         .whileRunning =
             [&](pid_t pid) {
               // Just after the fork the child is still a copy of the test, with the test's name
               // and perhaps its user. Waiting for both the expected Uid and the program's Name
               // makes sure that the program itself is being looked at.
               waitFor([&] {
                 seen = seenInProc(pid);
                 const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
                 const bool execed = status.find("Uid:\t" + std::to_string(user)) != std::string::npos &&
                                     status.find("Name:\t" + fs::path(c.args[0]).filename().string()) != std::string::npos;
                 // A program that keeps itself private does so some time after it starts, so its
                 // limits are awaited too; for sleep the exec is enough.
                 return execed && (!c.keepsPrivate || noCoreFiles(seen.coreLimit));
               }, std::chrono::seconds(20));
               // Read again, because the lambda takes its sample before it checks the name, and
               // that sample may still show the process as it was before the exec.
               seen = seenInProc(pid);
               ::kill(pid, SIGTERM);
             },
         .limitSeconds = 60});
    EXPECT_EQ(noCoreFiles(seen.coreLimit), c.keepsPrivate) << c.args[0] << ": " << seen.coreLimit;
    // With the test run as root, pinplot and pinfetch must show owner 0 and sleep 65534.
    EXPECT_EQ(seen.owner, c.keepsPrivate ? 0u : user) << c.args[0] << slurp(dir / "run.err");
  }
  ::close(silent);
}

TEST_F(SavedSecrets, ACutSettingsFileIsKeptAsOldAndTheJournalSaysSo) {
  const std::string whole = serverSettings().text();
  // Ten characters of the name are kept, so the file ends in "TACTICALT with its opening quote but
  // no closing quote, value or line end.
  const std::string cut = whole.substr(0, whole.find("\"TACTICALTEAM2\"") + 10);
  writeSettings(cut);
  RunningProgram program(dir, true, environment(), "");
  ASSERT_TRUE(program.logShows(
      "Z settings: pinplot.cfg was cut short or held a setting that could not be read: the original is kept as "
      "pinplot.cfg.old\n"))
      << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0);
  // The copy must equal the fragment exactly, so that whatever could not be read is still there
  // for the user.
  EXPECT_EQ(program.file("pinplot.cfg.old"), cut);
  EXPECT_NE(program.file("pinplot.cfg").find("\"TACTICALTEAM8\",\"Tac8\"\r\n"), std::string::npos)
      << "the file is whole again";
}

TEST_F(SavedSecrets, AReadOnlySettingsFileIsLeftAloneAndTheJournalWarns) {
  const std::string settings = serverSettings().record("TELNETPORT", "14580").record("SOUND", "0").text();
  // Written before the mode changes. Mode 0444 alone would stop neither the superuser nor a rename
  // over the file, so the unchanged content checked below depends on the program heeding the mode.
  writeSettings(settings);
  ::chmod((dir / "work" / "pinplot.cfg").c_str(), 0444);
  RunningProgram program(dir, true, environment(), "");
  ASSERT_TRUE(program.logShows("Z settings:  WARNING!!! Saving settings failed (see pinplot.err)\n")) << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0);
  EXPECT_EQ(program.file("pinplot.cfg"), settings);
  EXPECT_NE(program.file("pinplot.err").find("pinplot.cfg is read-only and is left as it is"), std::string::npos)
      << program.file("pinplot.err");
}

}  // namespace

namespace {

// A service set up from its command line: the serial KISS TNC on a pseudo-terminal at 19200, a KISS
// TNC over TCP and the APRS-IS server with its callsign, the password from standard input. The
// start connects to all three with them, and saves them as the menus would, the password
// protected; nothing of the password is on the command line or in the journal.
TEST_F(SavedSecrets, SourcesGivenOnTheCommandLineAreUsedAndSaved) {
  pinplot::testing::PseudoTerminal serialTnc;
  ASSERT_FALSE(serialTnc.devicePath().empty());
  const int kissListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(kissListener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(kissListener, 4), 0);
  ::getsockname(kissListener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string kissAddress = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  // The password reaches the program through this file as its standard input, which keeps it out
  // of the argument list; the line end must not become part of the login.
  spit(dir / "password.txt", "s3cret\n");

  const std::vector<std::string> args = {std::string(PINPLOT_BIN_DIR) + "/pinplot", "--headless", "--workdir",
                                         (dir / "work").string(), "--serial", serialTnc.devicePath() + ":19200",
                                         "--serial-kiss", "--kiss-tcp", kissAddress, "--aprs-is",
                                         "127.0.0.1:" + std::to_string(server.port()), "--aprs-is-user", "N0CALL",
                                         "--aprs-is-password-stdin", "t"};
  bool kissConnected = false;
  const pinplot::testing::Outcome r = pinplot::testing::runProgram(
      args, dir / "run",
      {.inChild =
           [&] {
             ::unsetenv("DISPLAY");
             ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
             std::freopen((dir / "password.txt").c_str(), "r", stdin);
           },
       .whileRunning =
           [&](pid_t child) {
             // EXPECT and not ASSERT: a failed ASSERT would leave the lambda before the kill, and
             // the child would not be told to stop.
             EXPECT_TRUE(server.waitFor([&] { return !server.logins().empty(); }));
             pollfd waiting{kissListener, POLLIN, 0};
             // A listening socket becomes readable when a connection is waiting, so a result of 1
             // proves that the program connected, without accepting it. A timeout after ten
             // seconds gives 0.
             kissConnected = ::poll(&waiting, 1, 10000) == 1;
             // The command line gave only the speed, 19200; the port's line settings are completed
             // to "19200,N,8,1", and the same text is expected in the saved file.
             EXPECT_TRUE(waitFor([&] { return slurp(dir / "run.err").find("port: COM port 1 open at 19200,N,8,1") !=
                                              std::string::npos; }));
             ::kill(child, SIGTERM);
           }});
  ::close(kissListener);
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(server.logins().empty()) << r.err;
  // Only the start of the line is compared, so the version that follows does not matter here.
  EXPECT_EQ(server.logins()[0].rfind("user N0CALL pass s3cret vers Pinplot", 0), 0u) << server.logins()[0];
  EXPECT_TRUE(kissConnected) << r.err;
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
  const std::string saved = slurp(dir / "work" / "pinplot.cfg");
  // The literals are wrapped in std::string because a braced list in a range-for needs elements of
  // one type. The password's record is matched only as far as its PROTECTED: mark, as the
  // encrypted text after it is not known to the test.
  for (const std::string& record :
       {"\"COMPORTDEVICE\",\"" + serialTnc.devicePath() + "\"", std::string("\"COMPORTSPEED\",\"19200,N,8,1\""),
        std::string("\"COMPORTKISS\",#TRUE#"), "\"KISSTCPADDRESS\",\"" + kissAddress + "\"",
        std::string("\"TELNETADDRESS\",\"127.0.0.1\""), "\"TELNETPORT\"," + std::to_string(server.port()),
        std::string("\"TELNETLOGINNAME\",\"N0CALL\""), std::string("\"TELNETLOGINPASSWORD\",\"PROTECTED:")}) {
    EXPECT_NE(saved.find(record), std::string::npos) << record << "\n" << saved;
  }
  EXPECT_EQ(saved.find("s3cret"), std::string::npos) << "the password saved in the clear";
}

}  // namespace
