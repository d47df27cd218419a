// The real pinplot program on live sources: a pseudo-terminal plays the TNC on its serial port
// and a loopback server plays APRS-IS, both feeding one running program started as a service
// ("pinplot --headless --workdir DIR t") or with its window.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/map_readback.h"
#include "support/aprs_is_server.h"
#include "support/notification_daemon.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::AprsIsServer;
using pinplot::testing::NotificationSession;
using pinplot::testing::PseudoTerminal;
using pinplot::testing::RunningProgram;
using pinplot::testing::recordedLatitudes;
using pinplot::testing::waitFor;

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Report i of a station: latitude 45.5 + i/1000 degrees, so each report is a record of its own;
// `comment` pads it.
std::string report(const std::string& header, int i, const char* longitude, const std::string& comment = "unit") {
  const int thousandths = 500 + i;  // of a degree past 45
  char latitude[16];
  std::snprintf(latitude, sizeof latitude, "%02d%05.2fN", 45 + thousandths / 1000, (thousandths % 1000) * 0.06);
  return header + ":!" + latitude + "/" + longitude + ">" + comment + "\r\n";
}

std::string latitudeOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4f", 45.5 + 0.001 * i);
  return text;
}

std::vector<std::string> expectedLatitudes(int count) {
  std::vector<std::string> all;
  for (int i = 0; i < count; ++i) all.push_back(latitudeOf(i));
  return all;
}

// A line of /proc/PID/status in kB ("VmHWM:   23456 kB" is the peak resident memory); -1 when absent.
long statusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Whether the process has `path` open (its descriptors name the device they opened).
bool holdsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// Points `link` at `target` in one step, as a udev rule names a TNC that is plugged in again.
void pointLink(const fs::path& link, const std::string& target) {
  const fs::path fresh = link.string() + ".new";
  fs::remove(fresh);
  fs::create_symlink(target, fresh);
  fs::rename(fresh, link);
}

class LiveSources : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tnc.devicePath().empty()) << "no pseudo-terminal";
    if (!GetParam() && !std::getenv("DISPLAY")) GTEST_SKIP() << "the window needs a display (run under xvfb-run)";
    std::string name = "pinplot-live-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::map<std::string, std::string> environment(const std::map<std::string, std::string>& more = {}) {
    std::map<std::string, std::string> env = {
        {"PINPLOT_SERIAL_DEVICE", tnc.devicePath()},
        {"PINPLOT_COMPORT", "1"},
        {"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(server.port())},
        {"PINPLOT_TELNET_LOGIN", "N0CALL"},
        {"PINPLOT_TELNET_PASSWORD", "12345"},
        {"PINPLOT_TELNET_COMMAND", "filter r/45.5/-122.6/50"},
        {"PINPLOT_TELNET_RETRY_MS", "200"},
        {"PINPLOT_TELNET_RETRY_LIMIT_MS", "800"},
    };
    for (const auto& [name, value] : more) env[name] = value;
    return env;
  }

  PseudoTerminal tnc;
  AprsIsServer server{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  fs::path dir;
};

TEST_P(LiveSources, ATncAndAnAprsIsServerFeedOneRunningProgram) {
  RunningProgram program(dir, GetParam(), environment());
  ASSERT_EQ(tnc.receiveUntil([](const std::string& got) { return got.find('\r') != std::string::npos; }),
            "PINPLOT is ONLINE\r");
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  ASSERT_EQ(server.logins(),
            std::vector<std::string>{"user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"});

  // Both sources at once: the TNC at radio speeds and in bursts, with CR LF and CR alone; the
  // server in bursts between its keepalives.
  constexpr int kReports = 40;
  const std::string tncStation = "KF7ABC-9>APRS,WIDE2-1";
  const std::string serverStation = "KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST";
  // A line that ends in CR alone is complete only when the port is empty after it (a TNC's lines
  // that end so and come in one burst are taken as one), so the TNC waits for its record.
  auto recorded = [&](const std::string& station) {
    return recordedLatitudes(program.file("pinplot.txf"), station).size();
  };
  std::thread radio([&] {
    for (int i = 0; i < kReports; ++i) {
      std::string line = report(tncStation, i, "12240.00W");
      const bool crAlone = i % 4 == 3;
      if (crAlone) line.pop_back();
      if (i < 2) {
        tnc.sendPaced(line, 1200);
      } else if (i < 10) {
        tnc.sendPaced(line, 9600);
      } else {
        tnc.send(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
      }
      if (crAlone) waitFor([&] { return recorded("KF7ABC-9") == static_cast<std::size_t>(i) + 1; });
    }
  });
  bool serverSent = true;
  for (int i = 0; i < kReports && serverSent; i += 5) {
    std::string burst;
    for (int j = i; j < i + 5; ++j) burst += report(serverStation, j, "12230.00W");
    serverSent = server.send(burst);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  radio.join();
  ASSERT_TRUE(serverSent);

  ASSERT_TRUE(waitFor([&] {
    const std::string txf = program.file("pinplot.txf");
    return recordedLatitudes(txf, "KF7ABC-9").size() + recordedLatitudes(txf, "KF7XYZ-7").size() >= 2 * kReports;
  })) << program.file("pinplot.txf");
  const std::string txf = program.file("pinplot.txf");
  EXPECT_EQ(recordedLatitudes(txf, "KF7ABC-9"), expectedLatitudes(kReports));
  EXPECT_EQ(recordedLatitudes(txf, "KF7XYZ-7"), expectedLatitudes(kReports));

  EXPECT_TRUE(program.running());
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  // The end closed the connection.
  EXPECT_TRUE(server.waitFor([&] { return !server.connected(); }));
  if (GetParam()) {
    const std::string log = program.log();
    EXPECT_NE(log.find("Z telnet: Telnet ON @ 127.0.0.1 as N0CALL <DblClick to stop>\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Z port: COM port 1 open at 9600,n,8,1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Z status: "), std::string::npos) << "the status line is told only verbose";
    EXPECT_EQ(log.find("12345"), std::string::npos) << "the password is never shown";
  }
}

// The connection dies three ways (the server drops it in the middle of a line, it goes silent,
// and the server is away for a while, refusing); each time the program shows it, connects again
// and logs in again; every line the server sent whole reaches the data files, in order.
TEST_P(LiveSources, AConnectionThatDiesIsMadeAgain) {
  RunningProgram program(dir, GetParam(), environment({{"PINPLOT_TELNET_SILENCE_LIMIT_MS", "1500"}}));
  const std::string station = "KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST";
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  int sent = 0;
  auto sendReports = [&](int count) {
    std::string burst;
    for (int i = 0; i < count; ++i) burst += report(station, sent++, "12230.00W");
    return server.send(burst);
  };
  auto recorded = [&] { return recordedLatitudes(program.file("pinplot.txf"), "KF7XYZ-7"); };

  ASSERT_TRUE(sendReports(3));
  ASSERT_TRUE(waitFor([&] { return recorded().size() == 3; })) << program.log();
  server.drop("KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST:!4531.");  // half a line
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 2 && server.connected(); })) << program.log();
  ASSERT_TRUE(sendReports(3));
  ASSERT_TRUE(waitFor([&] { return recorded().size() == 6; })) << program.log();

  server.stall(true);
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 3 && server.connected(); })) << program.log();
  server.stall(false);
  ASSERT_TRUE(sendReports(3));
  ASSERT_TRUE(waitFor([&] { return recorded().size() == 9; })) << program.log();

  server.refuse();
  server.drop();
  // Attempts are refused until the pause has grown to its longest.
  if (GetParam()) {
    ASSERT_TRUE(program.logShows("10061. Next attempt in 0.8 s")) << program.log();
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  server.listen();
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 4 && server.connected(); })) << program.log();
  ASSERT_TRUE(sendReports(3));
  ASSERT_TRUE(waitFor([&] { return recorded().size() == 12; })) << program.log();

  EXPECT_EQ(recorded(), expectedLatitudes(12)) << "the half line was neither recorded nor joined to another";
  // The first login found the slots empty; each later one asks for the station put in a slot.
  const std::vector<std::string> logins = server.logins();
  EXPECT_EQ(logins[0], "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n");
  for (std::size_t n = 1; n < logins.size(); ++n) {
    EXPECT_EQ(logins[n], "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50 b/KF7XYZ-7\n") << n;
  }
  EXPECT_EQ(program.end(SIGINT), 0) << program.log();
  if (GetParam()) {
    const std::string log = program.log();
    EXPECT_GE(occurrences(log, "Z telnet: Telnet FAILED @ 127.0.0.1\n"), 3u) << log;
    EXPECT_NE(log.find("telnet: Telnet FAILED: Nothing heard from the server for 1.5 seconds 10060."),
              std::string::npos)
        << log;
    EXPECT_GE(occurrences(log, "Z telnet: Attempting Telnet connection.....\n"), 4u) << log;
  }
}

// The server does not answer the start's first attempt at all (a host that drops it): the attempt
// runs out of time and, reconnecting being on, is made again with the same pauses as after any
// other failure, until the server answers.
TEST_P(LiveSources, AFirstAttemptThatRunsOutOfTimeIsMadeAgain) {
  ASSERT_TRUE(server.leaveUnanswered());
  RunningProgram program(dir, GetParam(), environment({{"PINPLOT_TELNET_CONNECT_LIMIT_MS", "400"}}));
  if (GetParam()) {
    ASSERT_TRUE(program.logShows("telnet: Telnet FAILED: No answer from the server 10060. Next attempt in 0.2 s"))
        << program.log();
    ASSERT_TRUE(program.logShows("Next attempt in 0.4 s")) << program.log();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  EXPECT_EQ(server.connections(), 0) << "no attempt was answered";
  server.listen();
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 1 && server.connected(); })) << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  if (GetParam()) {
    const std::string log = program.log();
    EXPECT_GE(occurrences(log, "Z telnet: Telnet FAILED @ 127.0.0.1\n"), 2u) << log;
    EXPECT_NE(log.find("Z telnet: Telnet ON @ 127.0.0.1 as N0CALL <DblClick to stop>\n"), std::string::npos) << log;
  }
}

// Bad input on both lines: bytes of every value and a megabyte without a line end from the TNC,
// then the TNC unplugged; garbage from the server. The program says what happened and goes on.
TEST_P(LiveSources, GarbageAndAnUnpluggedTncNeitherStopNorHangTheProgram) {
  RunningProgram program(dir, GetParam(), environment());
  ASSERT_FALSE(tnc.receiveUntil([](const std::string& got) { return !got.empty(); }).empty());
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  std::string everyValue;
  for (int c = 0; c < 256; ++c) everyValue += static_cast<char>(c);
  ASSERT_TRUE(tnc.send(everyValue + everyValue + "\r\n"));
  ASSERT_TRUE(tnc.send(std::string(1 << 20, 'x')));
  ASSERT_TRUE(tnc.send("\r\n" + report("KF7ABC-9>APRS", 0, "12240.00W")));
  ASSERT_TRUE(server.send(everyValue + "\n" + std::string(5000, '\xff') + "\r\n" + report("KF7XYZ-7>APRS", 0, "12230.00W")));
  ASSERT_TRUE(waitFor([&] {
    const std::string txf = program.file("pinplot.txf");
    return !recordedLatitudes(txf, "KF7ABC-9").empty() && !recordedLatitudes(txf, "KF7XYZ-7").empty();
  })) << program.log();

  tnc.unplug();
  if (GetParam()) {
    ASSERT_TRUE(program.logShows("port: COM port 1 failed: ")) << program.log();
    EXPECT_TRUE(program.logShows("port: COM port 1 FAILED: ")) << program.log();
  }
  // Still serving the server's lines.
  ASSERT_TRUE(server.send(report("KF7XYZ-7>APRS", 1, "12230.00W")));
  ASSERT_TRUE(waitFor([&] { return recordedLatitudes(program.file("pinplot.txf"), "KF7XYZ-7").size() == 2; }));
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
}

// A thousand lines of up to 512 bytes in one burst, between the server's comment lines: every
// report reaches the data files, in order.
TEST_P(LiveSources, ABurstOfAThousandLongLinesArrivesWhole) {
  RunningProgram program(dir, GetParam(), environment());
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  constexpr int kLines = 1000;
  const std::string header = "KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST";
  std::string burst;
  for (int i = 0; i < kLines; ++i) {
    const std::string shortest = report(header, i, "12230.00W", "");
    const std::string line = report(header, i, "12230.00W", std::string(i % 2 ? 512 - shortest.size() : 40, 'c'));
    ASSERT_LE(line.size(), 512u);
    burst += line;
    if (i % 100 == 99) burst += "# aprsc 2.1.14-g5e22b37 15 Dec 2026 07:30:05 GMT TEST 127.0.0.1:14580\r\n";
  }
  ASSERT_TRUE(server.send(burst));
  ASSERT_TRUE(waitFor([&] {
    return recordedLatitudes(program.file("pinplot.txf"), "KF7XYZ-7").size() >= static_cast<std::size_t>(kLines);
  })) << recordedLatitudes(program.file("pinplot.txf"), "KF7XYZ-7").size();
  EXPECT_EQ(recordedLatitudes(program.file("pinplot.txf"), "KF7XYZ-7"), expectedLatitudes(kLines));
  EXPECT_EQ(program.end(SIGTERM), 0);
}

// A server far faster than the program: 32 MB in lines of 8 kB, sent as fast as the loopback
// takes them. The program holds back what it has not read (its socket stops reading; TCP holds
// the server), so its memory grows by far less than the flood, and every line arrives, in order.
TEST_P(LiveSources, AFloodingServerIsHeldBackAndEveryLineArrives) {
  RunningProgram program(dir, GetParam(),
                         environment({{"PINPLOT_DEBUG_LOG", "1"}, {"PINPLOT_TELNET_SILENCE_LIMIT_MS", "600000"}}));
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  const long peakBefore = statusKilobytes(program.pid(), "VmHWM");
  ASSERT_GT(peakBefore, 0);
  constexpr int kLines = 4096;
  std::string flood;
  for (int i = 0; i < kLines; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d ", i);
    flood += "KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST:>" + std::string(number) + std::string(8000, 'f') + "\r\n";
  }
  bool sent = false;
  std::thread sender([&] { sent = server.send(flood); });
  const auto everyLineLogged = [&] {
    return fs::file_size(dir / "work" / "pinplot.log") >= flood.size() + kLines * std::string("[telnet] \r").size() &&
           program.file("pinplot.log").find("[telnet] KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST:>004095 ") != std::string::npos;
  };
  ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "work" / "pinplot.log") && everyLineLogged(); },
                      std::chrono::seconds(120)))
      << program.log();
  sender.join();
  ASSERT_TRUE(sent);
  const long growth = statusKilobytes(program.pid(), "VmHWM") - peakBefore;
  EXPECT_LT(growth, 16 * 1024) << "kB more at the peak than before the flood, which was " << flood.size() / 1024
                               << " kB";
  std::string expected;
  for (std::size_t at = 0; at < flood.size();) {
    const std::size_t end = flood.find("\r\n", at);
    expected += "[telnet] " + flood.substr(at, end - at) + "\r\r\n";
    at = end + 2;
  }
  // The server's own comment lines (its banner, its keepalives) come between.
  std::string logged;
  std::istringstream log(program.file("pinplot.log"));
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("[telnet] KF7XYZ-7>", 0) == 0) logged += line + "\n";
  }
  EXPECT_TRUE(logged == expected) << "the debug log differs from the lines sent (" << logged.size() << " bytes, "
                                  << expected.size() << " expected)";
  EXPECT_EQ(program.end(SIGTERM), 0);
}

// The TNC is opened by a link, as a udev rule names a USB TNC. Unplugged in the middle of a burst,
// it hands over every complete line it sent; plugged in again (a new pseudo-terminal behind the
// same name), it is opened again by itself and its reports come through.
TEST_P(LiveSources, AnUnpluggedTncHandsOverItsLinesAndIsOpenedAgainWhenBack) {
  fs::create_directories(dir);
  const fs::path link = dir / "tnc";
  pointLink(link, tnc.devicePath());
  RunningProgram program(dir, GetParam(), environment({{"PINPLOT_SERIAL_DEVICE", link.string()}}));
  ASSERT_EQ(tnc.receiveUntil([](const std::string& got) { return got.find('\r') != std::string::npos; }),
            "PINPLOT is ONLINE\r");
  const std::string station = "KF7ABC-9>APRS,WIDE2-1";
  auto recorded = [&] { return recordedLatitudes(program.file("pinplot.txf"), "KF7ABC-9"); };
  constexpr int kBurst = 5000;
  std::string burst;
  for (int i = 0; i < kBurst; ++i) burst += report(station, i, "12240.00W");
  ASSERT_TRUE(tnc.send(burst + "KF7ABC-9>APRS,WIDE2-1:!4531."));  // and half a line
  // The line holds a few kilobytes: the program has read nearly all of the burst once it is
  // sent, and the rest moments later, long before it has handled it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_LT(recorded().size(), static_cast<std::size_t>(kBurst)) << "the burst was handled before the unplug";
  tnc.unplug();
  if (GetParam()) {
    ASSERT_TRUE(program.logShows("port: COM port 1 failed: ")) << program.log();
    const std::string log = program.log();
    const std::size_t reason = log.find("port: COM port 1 failed: ") + 25;
    EXPECT_EQ(log.substr(reason, log.find('\n', reason) - reason), "Device hung up (unplugged, or its line closed) 8002")
        << log;
  }
  EXPECT_TRUE(waitFor([&] { return recorded().size() >= static_cast<std::size_t>(kBurst); }));
  EXPECT_EQ(recorded(), expectedLatitudes(kBurst)) << "a line lost, or the half line taken";

  PseudoTerminal replugged;
  ASSERT_FALSE(replugged.devicePath().empty());
  pointLink(link, replugged.devicePath());
  ASSERT_TRUE(waitFor([&] { return holdsOpen(program.pid(), replugged.devicePath()); })) << program.log();
  if (GetParam()) {
    EXPECT_TRUE(program.logShows("port: COM port 1 open again at 9600,n,8,1\n")) << program.log();
  }
  ASSERT_TRUE(replugged.send(report(station, kBurst, "12240.00W")));
  EXPECT_TRUE(waitFor([&] { return recorded().size() == static_cast<std::size_t>(kBurst) + 1; }));
  EXPECT_EQ(recorded(), expectedLatitudes(kBurst + 1));
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
}

// The units the slots hold are asked for by name: the login of a receive-only client carries the
// operator's filter and, once stations are in the slots, the budlist after it; each new station
// in a slot is told on the open connection with the whole filter.
TEST_P(LiveSources, TheServerIsAskedForTheStationsInTheSlots) {
  RunningProgram program(dir, GetParam(),
                         environment({{"PINPLOT_TELNET_PASSWORD", ""}, {"PINPLOT_TELNET_COMMAND", "filter r/45/-122/50"}}));
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  ASSERT_EQ(server.logins(), std::vector<std::string>{"user N0CALL pass -1 vers Pinplot V2.21.0 filter r/45/-122/50\n"})
      << "the slots hold their placeholders: nothing is added";
  EXPECT_TRUE(server.commands().empty());

  const auto recorded = [&](const std::string& station) {
    return recordedLatitudes(program.file("pinplot.txf"), station).size();
  };
  ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 0, "12230.00W")));
  ASSERT_TRUE(server.waitFor([&] { return server.commands().size() == 1; })) << program.log();
  EXPECT_EQ(server.commands()[0], "#filter r/45/-122/50 b/KF7ABC-9\r\n");
  ASSERT_TRUE(server.send(report("KF7XYZ-7>APRS,TCPIP*,qAC,T2TEST", 0, "12230.00W")));
  ASSERT_TRUE(server.waitFor([&] { return server.commands().size() == 2; })) << program.log();
  EXPECT_EQ(server.commands()[1], "#filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7\r\n");
  // A station already in its slot changes nothing.
  ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 1, "12230.00W")));
  ASSERT_TRUE(waitFor([&] { return recorded("KF7ABC-9") == 2 && recorded("KF7XYZ-7") == 1; })) << program.log();

  server.drop();
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 2 && server.connected(); })) << program.log();
  EXPECT_EQ(server.logins()[1],
            "user N0CALL pass -1 vers Pinplot V2.21.0 filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7\n");
  EXPECT_EQ(server.commands().size(), 2u);
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  if (GetParam()) {
    EXPECT_NE(program.log().find("Z sent telnet: #filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7\n"), std::string::npos)
        << program.log();
  }
}

// A server command that holds no filter stays in front as typed; the budlist starts the filter.
TEST_P(LiveSources, AServerCommandWithoutTheWordFilterIsFollowedByTheBudlistsOwnFilter) {
  RunningProgram program(dir, GetParam(), environment({{"PINPLOT_TELNET_COMMAND", "r/45/-122/50"}}));
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 0, "12230.00W")));
  ASSERT_TRUE(server.waitFor([&] { return server.commands().size() == 1; })) << program.log();
  EXPECT_EQ(server.commands()[0], "#filter b/KF7ABC-9\r\n");
  server.drop();
  ASSERT_TRUE(server.waitFor([&] { return server.logins().size() == 2 && server.connected(); })) << program.log();
  EXPECT_EQ(server.logins()[1], "user N0CALL pass 12345 vers Pinplot V2.21.0 r/45/-122/50 filter b/KF7ABC-9\n");
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
}

// A session bus of its own, at a short path (a socket's path has a small limit).
std::filesystem::path sessionDir(const char* what) {
  return std::filesystem::temp_directory_path() / ("pp-" + std::string(what) + "-" + std::to_string(::getpid()));
}

// Mic-E message bits 000 from a unit in a slot: a real notification daemon on the test's own
// display and session bus shows a critical note naming the unit and where it is.
TEST_P(LiveSources, AUnitsEmergencyReachesTheDesktopAsACriticalNote) {
  const std::filesystem::path busDir = sessionDir("note");
  NotificationSession session(busDir, NotificationSession::Service::Dunst);
  if (session.noDisplay()) GTEST_SKIP() << session.problem();
  ASSERT_EQ(session.problem(), "");
  RunningProgram program(dir, GetParam(), environment({{"DBUS_SESSION_BUS_ADDRESS", session.address()}}));
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
  ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 0, "12230.00W")));
  ASSERT_TRUE(server.send("KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n"));
  ASSERT_TRUE(waitFor([&] { return !session.received().empty(); })) << program.log();
  EXPECT_EQ(session.received(),
            std::vector<std::string>{"CRITICAL|EMERGENCY: KF7ABC-9|Unit A asks for help at 32.4273 -12.1290"});
  if (GetParam()) {
    EXPECT_TRUE(program.logShows("Z alert: EMERGENCY: KF7ABC-9 (A) at 32.4273 -12.1290\n"));
  }
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  std::filesystem::remove_all(busDir);
}

// With no notification service on the bus, or no bus at all, an emergency is told everywhere else
// and the reports after it are handled as ever.
TEST_P(LiveSources, AnEmergencyWithNoNotificationServiceLeavesTheProgramAtWork) {
  const std::filesystem::path busDir = sessionDir("nonote");
  NotificationSession session(busDir, NotificationSession::Service::None);
  ASSERT_EQ(session.problem(), "");
  const struct {
    const char* what;
    std::string address;
  } cases[] = {{"a bus without the service", session.address()}, {"no bus at all", "unix:path=" + (busDir / "none").string()}};
  for (const auto& c : cases) {
    RunningProgram program(dir / c.what, GetParam(), environment({{"DBUS_SESSION_BUS_ADDRESS", c.address}}));
    ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program.log();
    ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 0, "12230.00W")));
    ASSERT_TRUE(server.send("KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n"));
    ASSERT_TRUE(server.send(report("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST", 1, "12230.00W")));
    ASSERT_TRUE(waitFor([&] {
      const std::vector<std::string> latitudes = recordedLatitudes(program.file("pinplot.txf"), "KF7ABC-9");
      return !latitudes.empty() && latitudes.back() == latitudeOf(1);
    })) << c.what << "\n" << program.log();
    if (GetParam()) {
      EXPECT_TRUE(program.logShows("Z alert: EMERGENCY: KF7ABC-9 (A) at 32.4273 -12.1290\n")) << c.what;
    }
    EXPECT_TRUE(program.running()) << c.what;
    EXPECT_EQ(program.end(SIGTERM), 0) << c.what << "\n" << program.log();
    ASSERT_TRUE(server.waitFor([&] { return !server.connected(); }));
  }
  std::filesystem::remove_all(busDir);
}

INSTANTIATE_TEST_SUITE_P(Modes, LiveSources, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Headless" : "Window");
                         });

}  // namespace
