// The status board of the running program, fed by the loopback APRS-IS server: Debian's chromium,
// headless, loads the page and shows the units, follows new reports without a reload and
// connects again by itself after the program restarts; and peers that misbehave, through real
// sockets, are answered or dropped while the program goes on taking reports.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/free_port.h"
#include "support/aprs_is_server.h"
#include "support/headless_chromium.h"
#include "support/program_run.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::AprsIsServer;
using pinplot::testing::HeadlessChromium;
using pinplot::testing::RunningProgram;
using pinplot::testing::waitFor;

using pinplot::testing::freePort;

// A connection to the board on 127.0.0.1; -1 when refused. `receiveBuffer` shrinks the socket's
// buffer, for a peer that reads nothing.
int connectTo(int port, int receiveBuffer = 0, bool waitForIt = true) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | (waitForIt ? 0 : SOCK_NONBLOCK), 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the board dropped the connection: what it answered is read after
    sent += static_cast<std::size_t>(n);
  }
}

// What arrives until the peer closes, `quietMs` pass with nothing, or `enough` is read.
std::string receive(int fd, int quietMs, const std::string& enough = "") {
  std::string got;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, quietMs) <= 0) return got;
    char buffer[8192];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
    if (!enough.empty() && got.find(enough) != std::string::npos) return got;
  }
}

// Whether `got` holds a whole answer: its headers and as much body as they announce.
bool wholeAnswer(const std::string& got) {
  const std::size_t end = got.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const std::size_t length = got.find("Content-Length: ");
  if (length == std::string::npos || length > end) return true;
  return got.size() - end - 4 >= std::stoul(got.substr(length + 16));
}

// One request on a connection of its own; the whole answer, "" when the board dropped it. The
// server keeps connections open for more requests, so the answer ends where its length says.
std::string askBoard(int port, const std::string& request) {
  const int fd = connectTo(port);
  if (fd < 0) return "(refused)";
  sendAll(fd, request);
  std::string answer;
  for (std::string more = receive(fd, 3000, "\r\n\r\n"); !more.empty(); more = receive(fd, 3000)) {
    answer += more;
    if (wholeAnswer(answer)) break;
  }
  ::close(fd);
  return answer;
}

std::string get(int port, const std::string& target) {
  return askBoard(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// Report i of a station, i thousandths of a degree north of 45.5.
std::string report(const std::string& station, int i, const std::string& comment = "unit") {
  const int thousandths = 500 + i;
  char latitude[16];
  std::snprintf(latitude, sizeof latitude, "%02d%05.2fN", 45 + thousandths / 1000, (thousandths % 1000) * 0.06);
  return station + ">APRS,TCPIP*,qAC,T2TEST:!" + latitude + "/12240.00W>" + comment + "\r\n";
}

class StatusBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pinplot-board-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::map<std::string, std::string> environment() {
    return {{"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(server.port())},
            {"PINPLOT_TELNET_LOGIN", "N0CALL"},
            {"PINPLOT_TELNET_PASSWORD", "12345"},
            {"PINPLOT_TELNET_COMMAND", "filter r/45.5/-122.6/50"},
            {"PINPLOT_TELNET_RETRY_MS", "200"},
            {"PINPLOT_TELNET_RETRY_LIMIT_MS", "800"}};
  }
  std::unique_ptr<RunningProgram> startProgram(const std::vector<std::string>& options) {
    auto program = std::make_unique<RunningProgram>(dir, true, environment(), "t", options);
    EXPECT_TRUE(server.waitFor([&] { return server.connected(); })) << program->log();
    return program;
  }
  // Sends a report and waits until the board's JSON shows `shown`.
  bool sendAndSee(const std::string& line, const std::string& shown, const std::string& target = "/board.json") {
    if (!server.send(line)) return false;
    return waitFor([&] { return get(port, target).find(shown) != std::string::npos; });
  }

  AprsIsServer server{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  fs::path dir;
  int port = freePort();
};

TEST_F(StatusBoard, ChromiumShowsTheUnitsAndFollowsReportsWithoutAReload) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  ASSERT_TRUE(program->logShows("STATUS BOARD @ " + url)) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();

  // The page as chromium renders it: the unit's row, and its marker on the map.
  const std::string dom = HeadlessChromium::dumpDom(url, 3000);
  EXPECT_NE(dom.find("<td class=\"callsign\">KF7ABC-9</td>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<td class=\"state\" style=\"background: rgb(128, 255, 128);\">new</td>"), std::string::npos)
      << dom;
  EXPECT_NE(dom.find("leaflet-container"), std::string::npos);
  EXPECT_NE(dom.find("leaflet-interactive"), std::string::npos) << "no unit drawn on the map";
  EXPECT_NE(dom.find("<tr id=\"slot-8\""), std::string::npos) << "all eight slots are listed";

  HeadlessChromium browser(dir);
  ASSERT_TRUE(browser.open(url));
  const std::string callsignOf = "document.querySelector('#slot-%d .callsign').textContent";
  auto cellOf = [](int slot, const char* cell) {
    return "document.querySelector('#slot-" + std::to_string(slot) + " ." + cell + "').textContent";
  };
  ASSERT_EQ(browser.waitForValue(cellOf(1, "callsign"), "KF7ABC-9"), "KF7ABC-9");
  EXPECT_EQ(browser.waitForValue("document.getElementById('connection').textContent", "live"), "live");
  ASSERT_TRUE(browser.evaluate("window.samePage = 'yes'"));

  // New reports reach the open page: the unit moved, and another station took slot B.
  server.send(report("KF7ABC-9", 20));
  server.send(report("W7GPS-1", 5, "base"));
  EXPECT_EQ(browser.waitForValue(cellOf(2, "callsign"), "W7GPS-1"), "W7GPS-1");
  EXPECT_EQ(browser.waitForValue(cellOf(1, "state"), "moving"), "moving");
  EXPECT_EQ(browser.evaluate("window.samePage"), "yes") << "the page was loaded again";
  // Two markers and slot A's track.
  EXPECT_EQ(browser.waitForValue("document.querySelectorAll('path.leaflet-interactive').length", "3"), "3");

  const fs::path png = dir / "status-board.png";
  ASSERT_TRUE(HeadlessChromium::screenshot(url, png, 1200, 720, 3000));
  if (const char* keep = std::getenv("PINPLOT_BOARD_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  // The program ends and starts again with the board it saved: the page connects again by itself.
  EXPECT_EQ(program->end(SIGTERM), 0);
  EXPECT_EQ(browser.waitForValue("document.getElementById('connection').textContent", "reconnecting"), "reconnecting");
  program.reset();
  program = startProgram({});
  EXPECT_EQ(browser.waitForValue("document.getElementById('connection').textContent", "live"), "live")
      << program->log();
  server.send(report("N0TEST-3", 9));
  EXPECT_EQ(browser.waitForValue(cellOf(3, "callsign"), "N0TEST-3"), "N0TEST-3");
  EXPECT_EQ(browser.evaluate("window.samePage"), "yes");
  (void)callsignOf;
}

// The page's replay of the operation: the units as they stood at the first moment of the record,
// then at its last, and back to the live board; the pushes of new reports wait meanwhile.
TEST_F(StatusBoard, ChromiumReplaysTheOperationAndGoesBackToTheLiveBoard) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  ASSERT_TRUE(program->logShows("STATUS BOARD @ " + url)) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the record counts whole seconds
  ASSERT_TRUE(sendAndSee(report("W7GPS-1", 5, "base"), "W7GPS-1")) << program->log();

  HeadlessChromium browser(dir);
  ASSERT_TRUE(browser.open(url));
  const std::string rows = "String(document.querySelectorAll('#slot-rows tr').length)";
  ASSERT_EQ(browser.waitForValue(rows, "8"), "8");
  ASSERT_TRUE(browser.evaluate("document.getElementById('replay-on').click(), 'clicked'"));
  EXPECT_EQ(browser.waitForValue(rows, "1"), "1") << "only KF7ABC-9 had been heard at the first moment";
  EXPECT_EQ(browser.waitForValue("document.querySelector('#slot-1 .callsign').textContent", "KF7ABC-9"), "KF7ABC-9");
  ASSERT_TRUE(browser.evaluate("(() => { const r = document.getElementById('replay-time'); r.value = r.max;"
                               " r.dispatchEvent(new Event('input')); return 'moved'; })()"));
  EXPECT_EQ(browser.waitForValue(rows, "2"), "2");
  server.send(report("N0TEST-3", 9));
  ASSERT_TRUE(waitFor([&] { return get(port, "/board.json").find("N0TEST-3") != std::string::npos; }));
  EXPECT_EQ(browser.evaluate(rows), "2") << "a push does not end the replay";
  ASSERT_TRUE(browser.evaluate("document.getElementById('replay-on').click(), 'clicked'"));
  EXPECT_EQ(browser.waitForValue(rows, "8"), "8");
  EXPECT_EQ(browser.waitForValue("document.querySelector('#slot-3 .callsign').textContent", "N0TEST-3"), "N0TEST-3");
}

// What the board answers a request; "dropped" when it closed the connection without a word.
std::string statusOf(const std::string& answer) {
  if (answer.empty()) return "dropped";
  return answer.substr(0, answer.find("\r\n"));
}

struct BadRequest {
  const char* fault;
  std::string request;
  std::vector<std::string> acceptable;  // status lines, or "dropped"
};

TEST_F(StatusBoard, BadRequestsAreAnsweredOrDroppedAndIntakeGoesOn) {
  auto program = startProgram({"--status-board", "0.0.0.0:" + std::to_string(port)});
  ASSERT_TRUE(program->logShows("?token=")) << program->log();
  const std::string log = program->log();
  const std::size_t at = log.find("?token=") + 7;
  const std::string token = log.substr(at, log.find_first_of("\r\n", at) - at);
  ASSERT_EQ(token.size(), 32u) << log;
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9", "/board.json?token=" + token));

  const std::string t = "?token=" + token;
  const std::string end = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const std::string hugeHeader = "GET /" + t + " HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n";
  const std::vector<BadRequest> cases = {
      {"the page with the token", "GET /" + t + end, {"HTTP/1.1 200 OK"}},
      {"no token", "GET /" + end, {"HTTP/1.1 403 Forbidden"}},
      {"a wrong token", "GET /?token=" + std::string(32, '0') + end, {"HTTP/1.1 403 Forbidden"}},
      {"a parent directory", "GET /../pinplot.cfg" + t + end, {"HTTP/1.1 404 Not Found", "HTTP/1.1 400 Bad Request", "dropped"}},
      {"a parent directory encoded", "GET /%2e%2e/%2e%2e/etc/passwd" + t + end, {"HTTP/1.1 404 Not Found"}},
      {"a NUL encoded", "GET /board.js%00.png" + t + end, {"HTTP/1.1 404 Not Found"}},
      {"a NUL byte in the request line", std::string("GET /board.js\0.png", 18) + t + end,
       {"HTTP/1.1 404 Not Found", "HTTP/1.1 400 Bad Request", "dropped"}},
      {"a write", "POST /board.json" + t + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}",
       {"HTTP/1.1 405 Method Not Allowed"}},
      {"headers of a megabyte", hugeHeader, {"HTTP/1.1 431 Request Header Fields Too Large", "HTTP/1.1 400 Bad Request", "dropped"}},
  };
  for (const BadRequest& c : cases) {
    const std::string answer = askBoard(port, c.request);
    const std::string status = statusOf(answer);
    EXPECT_NE(std::find(c.acceptable.begin(), c.acceptable.end(), status), c.acceptable.end()) << c.fault << ": " << status;
    EXPECT_EQ(answer.find("PINPLOT CONFIGURATION"), std::string::npos) << c.fault;
    EXPECT_EQ(answer.find("root:"), std::string::npos) << c.fault;
  }
  EXPECT_NE(askBoard(port, "GET /" + t + end).find("Set-Cookie: pinplot_board=" + token), std::string::npos);

  // A WebSocket without the token is closed before the board is sent on it.
  const std::string upgrade = " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  EXPECT_EQ(askBoard(port, "GET /live" + upgrade).find("slots"), std::string::npos);

  // A page that never reads its WebSocket, and a thousand connections that send nothing.
  const int stuck = connectTo(port, 4096);
  ASSERT_GE(stuck, 0);
  sendAll(stuck, "GET /live" + t + upgrade);
  std::vector<int> idle;
  for (int i = 0; i < 1000; ++i) idle.push_back(connectTo(port, 0, false));

  // Reports go on being taken meanwhile, with long tracks that the stuck page cannot take.
  const std::string padding(150, 'x');
  for (int i = 1; i <= 300; ++i) {
    server.send(report("KF7ABC-9", i, padding));
    if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(waitFor([&] { return program->file("pinplot.txf").find("45.8000") != std::string::npos; }))
      << "the last report was not recorded";
  for (const int fd : idle) {
    if (fd >= 0) ::close(fd);
  }
  EXPECT_TRUE(waitFor([&] {
    const std::string board = get(port, "/board.json" + t);
    return board.find("[45.800000,-122.666667]") != std::string::npos;
  })) << "the board did not follow the reports";

  // The stuck page is closed once it has been behind for a while (the board keeps changing).
  // The board's end waits behind what it had sent, so it shows once that is read: an end of
  // the stream, where a page still connected would only fall quiet.
  for (int i = 301; i <= 340; ++i) {
    server.send(report("KF7ABC-9", i, padding));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  bool ended = false;
  for (pollfd ready{stuck, POLLIN, 0}; !ended && ::poll(&ready, 1, 3000) > 0;) {
    char buffer[65536];
    ended = ::recv(stuck, buffer, sizeof buffer, 0) <= 0;
  }
  EXPECT_TRUE(ended) << "a page that reads nothing stays connected";
  ::close(stuck);
  EXPECT_TRUE(program->running());
}

}  // namespace
