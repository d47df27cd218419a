// A restart in the middle of an operation: the real program takes reports from the loopback
// APRS-IS server (one unit moving, then calling for help), ends, and starts again without any
// source. The status board of the new run shows the unit as the first left it: its last heard
// time, its track and its emergency, headless and in the window alike.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/aprs_is_server.h"
#include "support/free_port.h"
#include "support/program_run.h"
#include "support/running_program.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::AprsIsServer;
using testing::RunningProgram;
using testing::waitFor;

// pinplot.cfg with free slots, every one tracked.
std::string settingsFile() {
  std::string file = "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n"
                     "0\r\n\r\nCALL ID-1\r\nCALL ID-2\r\nCALL ID-3\r\nCALL ID-4\r\n"
                     " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n60\r\n\r\nNEW_CONFIG_FORMAT_BELOW\r\n";
  for (int slot = 5; slot <= 8; ++slot) file += "\"TRACKCALLID" + std::to_string(slot) + "\",1\r\n";
  return file;
}

// The body of the board's answer to GET `target` on 127.0.0.1; "" when there is none (yet).
std::string httpGet(int port, const std::string& target) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 3000) <= 0) break;
      char buffer[8192];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = got.find("\r\n\r\n");
      const std::size_t length = got.find("Content-Length: ");
      if (end != std::string::npos && length != std::string::npos && length < end &&
          got.size() - end - 4 >= std::stoul(got.substr(length + 16))) {
        break;
      }
    }
  }
  ::close(fd);
  const std::size_t body = got.find("\r\n\r\n");
  return body == std::string::npos ? "" : got.substr(body + 4);
}

// slot 1's entry of the board's JSON, "" while there is none.
std::string firstSlot(const std::string& json) {
  const std::size_t start = json.find("{\"slot\":1,");
  const std::size_t end = json.find("{\"slot\":2,");
  if (start == std::string::npos || end == std::string::npos) return "";
  return json.substr(start, end - start);
}

class UnitsAcrossARestart : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pinplot-restart-" + std::to_string(::getpid()) + (headless() ? "-h" : "-w"));
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    std::ofstream(dir / "work" / "pinplot.cfg", std::ios::binary) << settingsFile();
  }
  void TearDown() override { fs::remove_all(dir); }
  bool headless() const { return GetParam(); }
  std::string board() { return httpGet(port, "/board.json"); }
  std::unique_ptr<RunningProgram> start(const std::string& word) {
    return std::make_unique<RunningProgram>(
        dir, headless(),
        std::map<std::string, std::string>{{"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(server.port())},
                                           {"PINPLOT_TELNET_LOGIN", "N0CALL"},
                                           {"PINPLOT_TELNET_PASSWORD", "12345"},
                                           {"XDG_CONFIG_HOME", (dir / "config").string()}},
        word, std::vector<std::string>{"--status-board", std::to_string(port)});
  }

  AprsIsServer server{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  fs::path dir;
  int port = testing::freePort();
};

TEST_P(UnitsAcrossARestart, TheBoardOfTheNextRunShowsTheUnitAsItStood) {
  auto program = start("t");
  ASSERT_TRUE(server.waitFor([&] { return server.connected(); })) << program->log();
  server.send("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST:!4531.20N/12240.80W>unit\r\n");
  server.send("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST:!4532.20N/12240.80W>unit\r\n");
  server.send("KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n");
  ASSERT_TRUE(waitFor([&] { return firstSlot(board()).find("\"emergency\":true") != std::string::npos; }))
      << board() << program->log();
  const std::string before = firstSlot(board());
  ASSERT_NE(before.find("\"callsign\":\"KF7ABC-9\""), std::string::npos) << before;
  ASSERT_NE(before.find("\"track\":[[45.520000,-122.680000],[45.536700,-122.680000],"), std::string::npos) << before;
  EXPECT_EQ(program->end(SIGTERM), 0) << program->log();
  program.reset();

  program = start("");
  ASSERT_TRUE(waitFor([&] { return !firstSlot(board()).empty(); })) << program->log();
  const std::string after = firstSlot(board());
  // The minutes since it was heard may have turned meanwhile; all else is as it stood.
  const auto withoutMinutes = [](std::string slot) {
    const std::size_t at = slot.find("\"minutesSince\":");
    return slot.erase(at, slot.find(',', at) - at);
  };
  EXPECT_EQ(withoutMinutes(after), withoutMinutes(before)) << program->log();
  EXPECT_EQ(program->end(SIGTERM), 0) << program->log();
}

INSTANTIATE_TEST_SUITE_P(Modes, UnitsAcrossARestart, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Headless" : "Window");
                         });

}  // namespace
}  // namespace pinplot
