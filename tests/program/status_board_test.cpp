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
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
using pinplot::testing::residentKb;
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

std::string get(int port, const std::string& target, const std::string& headers = "") {
  return askBoard(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers +
                            "Connection: close\r\n\r\n");
}

// A connection to the board from another address of this computer (127.0.0.2 ...), so a test
// can be a second client beside the first.
int connectFrom(const char* source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &local.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the board has closed the connection (what it sent before is read and dropped).
bool closedByBoard(int fd, int waitMs = 0) {
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    if (n < 0) return false;
  }
}

// The upgrade a page's WebSocket asks for, with `headers` (Origin ...) added.
std::string upgradeRequest(int port, const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: 13\r\n" + headers + "\r\n";
}

// A page's WebSocket to /live: the connection once the board answered 101 and sent its first
// message, -1 otherwise; `answer` gets what the board said.
int openPage(int port, const std::string& headers = "", std::string* answer = nullptr) {
  const int fd = connectTo(port);
  if (fd < 0) return -1;
  sendAll(fd, upgradeRequest(port, "/live", headers));
  const std::string got = receive(fd, 3000, "hello");
  if (answer) *answer = got;
  if (!got.starts_with("HTTP/1.1 101") || got.find("hello") == std::string::npos) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A frame from a client (masked, as a client's must be): `opcode` 1 text, 0 continuation, 9 ping.
std::string clientFrame(int opcode, const std::string& payload, bool fin = true) {
  std::string frame(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
  const std::size_t n = payload.size();
  if (n < 126) {
    frame += static_cast<char>(0x80 | n);
  } else {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n & 0xFF);
  }
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(mask, 4);
  for (std::size_t i = 0; i < n; ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return frame;
}


// A web server of one page on 127.0.0.1:port: what an attacker's server answers for its name.
class OnePageServer {
 public:
  OnePageServer(int port, const std::string& page) : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0) {
      ADD_FAILURE() << "the attacker's server cannot listen on " << port;
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                               std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    thread_ = std::thread([this, answer] {
      while (!stop_) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) continue;
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) continue;
        receive(peer, 1000, "\r\n\r\n");
        sendAll(peer, answer);
        ::close(peer);
      }
    });
  }
  ~OnePageServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  OnePageServer(const OnePageServer&) = delete;
  OnePageServer& operator=(const OnePageServer&) = delete;

 private:
  int listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Report i of a station, i thousandths of a degree north of 45.5.
std::string report(const std::string& station, int i, const std::string& comment = "unit") {
  const int thousandths = 500 + i;
  char latitude[16];
  std::snprintf(latitude, sizeof latitude, "%02d%05.2fN", 45 + thousandths / 1000, (thousandths % 1000) * 0.06);
  return station + ">APRS,TCPIP*,qAC,T2TEST:!" + latitude + "/12240.00W>" + comment + "\r\n";
}

// The board's token, from the record in pinplot.cfg: the journal never shows it.
std::string tokenOf(RunningProgram& program) {
  std::string token;
  waitFor([&] {
    const std::string cfg = program.file("pinplot.cfg");
    const std::size_t record = cfg.find("\"STATUSBOARD\",\"");
    if (record == std::string::npos) return false;
    const std::size_t blank = cfg.find(' ', record);
    const std::size_t close = cfg.find('"', record + 15);
    if (blank == std::string::npos || blank > close) return false;
    token = cfg.substr(blank + 1, cfg.find_first_of(" \"", blank + 1) - blank - 1);
    return true;
  });
  return token;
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

// A base map of the levels 0 and 1 (every tile the same small PNG), made by the sqlite3 program as
// another tool would make it.
std::string makeBaseMap(const fs::path& file) {
  const std::string png = pinplot::testing::slurp(fs::path(PINPLOT_SOURCE_DIR) / "data" / "kml-icons" / "unit-C.png");
  std::string hex;
  for (const unsigned char c : png) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  std::string sql = "CREATE TABLE metadata (name TEXT, value TEXT); INSERT INTO metadata VALUES ('format', 'png');"
                    "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                    "INSERT INTO tiles VALUES (0, 0, 0, X'" + hex + "');";
  for (int x = 0; x < 2; ++x) {
    for (int y = 0; y < 2; ++y) sql += "INSERT INTO tiles VALUES (1, " + std::to_string(x) + ", " + std::to_string(y) + ", X'" + hex + "');";
  }
  EXPECT_EQ(std::system(("sqlite3 '" + file.string() + "' \"" + sql + "\"").c_str()), 0);
  return file.string();
}

// On a phone (390 x 844) the table fits the width, its State column shown and no callsign broken
// at its hyphen; an emergency shows on the map too; the map follows the units until the operator
// pans it, and "Fit all" brings them back; past the base map's top level its tiles are scaled,
// never asked for; and after the program starts again the page shows the base map again.
TEST_F(StatusBoard, OnAPhoneTheBoardFitsFollowsTheUnitsAndMarksAnEmergency) {
  fs::create_directories(dir);
  const std::string baseMap = makeBaseMap(dir / "streets.mbtiles");
  auto program = startProgram({"--status-board", std::to_string(port), "--base-map", baseMap});
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  ASSERT_TRUE(program->logShows("STATUS BOARD @ " + url)) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();
  ASSERT_TRUE(sendAndSee(report("W7GPS-12", 5, "base"), "W7GPS-12")) << program->log();

  HeadlessChromium browser(dir);
  ASSERT_TRUE(browser.open(url));
  ASSERT_TRUE(browser.emulateScreen(390, 844, true));
  ASSERT_EQ(browser.waitForValue("document.querySelector('#slot-2 .callsign').textContent", "W7GPS-12"), "W7GPS-12");
  EXPECT_EQ(browser.evaluate("document.querySelector('#slot-1 .state').getBoundingClientRect().right <= "
                             "document.documentElement.clientWidth"),
            "true") << "the State column is cut off";
  EXPECT_EQ(browser.evaluate("document.documentElement.scrollWidth <= document.documentElement.clientWidth"), "true");
  EXPECT_EQ(browser.evaluate("(() => { const r = document.createRange(); "
                             "r.selectNodeContents(document.querySelector('#slot-2 .callsign').firstChild); "
                             "return new Set([...r.getClientRects()].map((b) => Math.round(b.top))).size; })()"),
            "1") << "the callsign is broken over two lines";

  // The map follows: a unit far to the north comes into view by itself.
  server.send(report("KF7ABC-9", 900));
  const std::string north = "map.getBounds().contains([46.4, -122.6667])";
  EXPECT_EQ(browser.waitForValue(north, "true"), "true");
  // The operator pans: the map stays where it was put; Fit all follows the units again.
  ASSERT_TRUE(browser.evaluate("map.fire('dragstart')"));
  EXPECT_EQ(browser.evaluate("document.body.dataset.following"), "no");
  EXPECT_EQ(browser.evaluate("getComputedStyle(document.getElementById('fit-all')).display !== 'none'"), "true");
  server.send(report("KF7ABC-9", 1900));
  ASSERT_EQ(browser.waitForValue("document.querySelector('#slot-1 .state').textContent", "moving"), "moving");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(browser.evaluate("map.getBounds().contains([47.4, -122.6667])"), "false") << "the map moved by itself";
  ASSERT_TRUE(browser.evaluate("document.getElementById('fit-all').click()"));
  EXPECT_EQ(browser.waitForValue("map.getBounds().contains([47.4, -122.6667])", "true"), "true");

  // An emergency: a marker on the map that cannot be missed, beside the table's mark.
  server.send("KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n");
  EXPECT_EQ(browser.waitForValue("document.querySelectorAll('#map .emergency-marker').length", "1"), "1");
  EXPECT_EQ(browser.evaluate("document.querySelector('#map .emergency-word').textContent"), "EMERGENCY A");

  // Past level 1 the tiles of level 1 are scaled up; no finer one is asked for.
  EXPECT_EQ(browser.waitForValue("tileLayer ? String(tileLayer.options.maxNativeZoom) : 'none'", "1"), "1");
  ASSERT_TRUE(browser.evaluate("map.setView([45.5, -122.67], 5, { animate: false })"));
  EXPECT_EQ(browser.waitForValue("[...document.querySelectorAll('img.leaflet-tile')].every((t) => "
                                 "/\\/tiles\\/1\\//.test(t.src)) && document.querySelectorAll('img.leaflet-tile-loaded').length > 0",
                                 "true"),
            "true");

  // The program ends; the operator looks at the whole world meanwhile, whose tiles fail; once it
  // runs again the page asks for them anew.
  EXPECT_EQ(program->end(SIGTERM), 0);
  EXPECT_EQ(browser.waitForValue("document.getElementById('connection').textContent", "reconnecting"), "reconnecting");
  ASSERT_TRUE(browser.evaluate("map.setView([0, 0], 0, { animate: false })"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  program.reset();
  program = startProgram({});
  EXPECT_EQ(browser.waitForValue("document.getElementById('connection').textContent", "live"), "live") << program->log();
  EXPECT_EQ(browser.waitForValue("document.querySelectorAll('img.leaflet-tile-loaded').length > 0 && "
                                 "[...document.querySelectorAll('img.leaflet-tile')].every((t) => t.classList.contains('leaflet-tile-loaded'))",
                                 "true"),
            "true") << "the base map is not shown again";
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
  const std::string token = tokenOf(*program);
  ASSERT_EQ(token.size(), 32u) << program->log();
  // The token is kept for its owner alone and never shown in the journal.
  struct stat cfg {};
  ASSERT_EQ(::stat((dir / "work" / "pinplot.cfg").c_str(), &cfg), 0);
  EXPECT_EQ(cfg.st_mode & 0777, 0600u) << std::oct << cfg.st_mode;
  // A board on every network is named by this machine's own addresses, each without the token.
  EXPECT_TRUE(program->logShows(":" + std::to_string(port) + "/ (with its access token")) << program->log();
  EXPECT_EQ(program->log().find(token), std::string::npos) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9", "/board.json?token=" + token));

  const std::string t = "?token=" + token;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  const std::string end = " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n";
  const std::string hugeHeader = "GET /" + t + " HTTP/1.1\r\n" + host + "X-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n";
  const std::vector<BadRequest> cases = {
      {"the page with the token", "GET /" + t + end, {"HTTP/1.1 200 OK"}},
      {"no token", "GET /" + end, {"HTTP/1.1 403 Forbidden"}},
      {"a wrong token", "GET /?token=" + std::string(32, '0') + end, {"HTTP/1.1 403 Forbidden"}},
      {"a parent directory", "GET /../pinplot.cfg" + t + end, {"HTTP/1.1 404 Not Found", "HTTP/1.1 400 Bad Request", "dropped"}},
      {"a parent directory encoded", "GET /%2e%2e/%2e%2e/etc/passwd" + t + end, {"HTTP/1.1 404 Not Found"}},
      {"a NUL encoded", "GET /board.js%00.png" + t + end, {"HTTP/1.1 404 Not Found"}},
      {"a NUL byte in the request line", std::string("GET /board.js\0.png", 18) + t + end,
       {"HTTP/1.1 404 Not Found", "HTTP/1.1 400 Bad Request", "dropped"}},
      {"a write", "POST /board.json" + t + " HTTP/1.1\r\n" + host + "Content-Length: 2\r\nConnection: close\r\n\r\n{}",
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
  const std::string upgrade = " HTTP/1.1\r\n" + host + "Upgrade: websocket\r\nConnection: Upgrade\r\n"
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

// Each connection is counted until it is really gone, a page's WebSocket included: pages opened
// and closed one after another, for longer than the board has places, leave every place free.
TEST_F(StatusBoard, PagesOpenedAndClosedInARowNeverUseUpThePlaces) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  constexpr int kPages = 10000;
  int opened = 0;
  for (int i = 0; i < kPages; ++i) {
    const int page = openPage(port);
    if (page < 0) break;
    ++opened;
    ::close(page);
  }
  EXPECT_EQ(opened, kPages) << "page " << opened + 1 << " was refused";
  EXPECT_EQ(statusOf(get(port, "/board.json")), "HTTP/1.1 200 OK");
  const int last = openPage(port);
  EXPECT_GE(last, 0);
  ::close(last);
  EXPECT_TRUE(program->running());
}

// Only the board's own address and port: another site's page (its Origin) and a name of the
// attacker's that resolves to this computer (DNS rebinding: its Host) are refused.
TEST_F(StatusBoard, AnotherSitesPageAndARebindingNameAreRefused) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();
  const std::string self = "http://127.0.0.1:" + std::to_string(port);
  struct Case {
    const char* fault;
    std::string headers;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"the page's own origin", "Origin: " + self + "\r\n", true},
      {"another site's page", "Origin: http://attacker.example\r\n", false},
      {"a sandboxed page", "Origin: null\r\n", false},
      {"the board's address on another port", "Origin: http://127.0.0.1:1\r\n", false},
  };
  for (const Case& c : cases) {
    std::string answer;
    const int page = openPage(port, c.headers, &answer);
    EXPECT_EQ(page >= 0, c.opens) << c.fault << ": " << answer;
    if (!c.opens) {
      EXPECT_EQ(answer.find("slots"), std::string::npos) << c.fault;
    }
    if (page >= 0) ::close(page);
  }
  const std::string rebound = askBoard(port, "GET /board.json HTTP/1.1\r\nHost: attacker.example:" + std::to_string(port) +
                                                 "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(rebound), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(rebound.find("KF7ABC-9"), std::string::npos);
  EXPECT_EQ(statusOf(get(port, "/board.json", "Origin: http://evil.example\r\n")), "HTTP/1.1 403 Forbidden");

  // A real browser on a page of attacker.example, which then resolves to this computer: its
  // script asks the board by that name, and opens the board's WebSocket by its own address.
  const std::string page =
      "<html><body><script>"
      "window.seen = '';"
      "setInterval(() => fetch('/board.json').then(a => a.text()).then(t => { window.seen += t; })"
      ".catch(() => { window.seen += 'failed;'; }), 200);"
      "function connect() {"
      "  const live = new WebSocket('ws://127.0.0.1:" + std::to_string(port) + "/live');"
      "  live.onmessage = (m) => { window.seen += m.data; };"
      "  live.onclose = () => { window.seen += 'closed;'; setTimeout(connect, 200); };"
      "}"
      "connect();"
      "</script></body></html>";
  HeadlessChromium browser(dir, {"--host-resolver-rules=MAP attacker.example 127.0.0.1"});
  // The attacker's page is served first from the same name and port, as a rebinding begins.
  program->end(SIGTERM);
  program.reset();
  {
    OnePageServer attacker(port, page);
    ASSERT_TRUE(browser.open("http://attacker.example:" + std::to_string(port) + "/"));
    EXPECT_EQ(browser.waitForValue("String(window.seen.includes('closed;') || window.seen.includes('failed;'))", "true"), "true");
  }
  program = startProgram({});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  server.send(report("KF7ABC-9", 1));
  EXPECT_EQ(browser.waitForValue("String(window.seen.includes('This status board'))", "true"), "true")
      << browser.evaluate("window.seen").value_or("");
  // Its WebSocket has tried the board again meanwhile.
  browser.evaluate("window.seen = ''");
  EXPECT_EQ(browser.waitForValue("String(window.seen.includes('closed;'))", "true"), "true");
  const std::string seen = browser.evaluate("window.seen").value_or("");
  EXPECT_EQ(seen.find("KF7ABC-9"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("slots"), std::string::npos) << seen;
}

// The request deadline counts from the connection or the last answer, not from each byte, and a
// crowd of slow or idle connections gives up its places to a real page.
TEST_F(StatusBoard, SlowAndIdleConnectionsCannotLockOutARealPage) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  const std::string slowStart = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Slow: ";
  std::vector<int> crowd;
  for (int i = 0; i < 300; ++i) {
    const int fd = connectFrom(i % 2 ? "127.0.0.2" : "127.0.0.3", port);
    ASSERT_GE(fd, 0);
    sendAll(fd, slowStart);
    crowd.push_back(fd);
  }
  const int trickle = connectTo(port);
  sendAll(trickle, slowStart);
  const auto start = std::chrono::steady_clock::now();
  int answered = 0;
  bool trickleClosed = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(14) && !trickleClosed) {
    for (const int fd : crowd) sendAll(fd, "a");
    sendAll(trickle, "a");
    if (statusOf(get(port, "/board.json")) == "HTTP/1.1 200 OK") ++answered;
    trickleClosed = closedByBoard(trickle, 300);
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(trickleClosed) << "a byte at a time kept a request open past its deadline";
  EXPECT_GE(took, std::chrono::seconds(8)) << "cut before its deadline";
  EXPECT_GT(answered, 5);
  int stillOpen = 0;
  for (const int fd : crowd) {
    if (!closedByBoard(fd)) ++stillOpen;
    ::close(fd);
  }
  EXPECT_LE(stillOpen, 64) << "two addresses hold more than their share";
  ::close(trickle);
  EXPECT_TRUE(program->running());
}

// Neither answers a peer never takes, nor a WebSocket message without end, nor a flood of frames
// holds memory or the event thread: the peer is cut off and reports go on being taken.
TEST_F(StatusBoard, PeersThatReadNothingOrSendWithoutEndAreCutOff) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();
  const long before = residentKb(program->pid());
  long most = before;

  // Four connections that pipeline three thousand requests of the map library and read nothing.
  std::string pipelined;
  for (int i = 0; i < 3000; ++i) {
    pipelined += "GET /leaflet/leaflet.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  }
  std::vector<int> readers;
  std::vector<std::thread> senders;
  for (int i = 0; i < 4; ++i) {
    readers.push_back(connectTo(port, 4096));
    senders.emplace_back([fd = readers.back(), &pipelined] { sendAll(fd, pipelined); });
  }
  // A page's message that never ends, frames of a megabyte, and a flood of pings.
  const int endless = openPage(port);
  const int huge = openPage(port);
  const int talker = openPage(port);
  const int pinger = openPage(port);
  ASSERT_TRUE(endless >= 0 && huge >= 0 && talker >= 0 && pinger >= 0);
  std::thread endlessSender([endless] {
    sendAll(endless, clientFrame(1, std::string(1000, 'x'), false));
    for (int i = 0; i < 20000; ++i) sendAll(endless, clientFrame(0, std::string(1000, 'x'), false));
  });
  std::string megabyte = "\x81\xff";
  megabyte += std::string("\0\0\0\0\0\x10\0\0", 8) + "\1\2\3\4" + std::string(1 << 20, 'x');
  sendAll(huge, megabyte);
  sendAll(talker, clientFrame(1, "hello"));
  std::thread pingSender([pinger] {
    for (int i = 0; i < 100000; ++i) sendAll(pinger, clientFrame(9, "p"));
  });
  // Reports are taken meanwhile.
  for (int i = 1; i <= 50; ++i) {
    server.send(report("KF7ABC-9", i));
    most = std::max(most, residentKb(program->pid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_TRUE(sendAndSee(report("KF7ABC-9", 99), "[45.599000,")) << program->log();
  for (const int fd : readers) EXPECT_TRUE(closedByBoard(fd, 10000)) << "a peer that reads nothing stays";
  EXPECT_TRUE(closedByBoard(huge, 5000)) << "a frame of a megabyte was taken";
  EXPECT_TRUE(closedByBoard(talker, 5000)) << "a page may not talk";
  EXPECT_TRUE(closedByBoard(endless, 10000)) << "a message without end was taken";
  for (std::thread& sender : senders) sender.join();
  endlessSender.join();
  pingSender.join();
  most = std::max(most, residentKb(program->pid()));
  EXPECT_LT(most - before, 150 * 1024) << "from " << before << " kB to " << most << " kB";
  for (const int fd : readers) ::close(fd);
  for (const int fd : {endless, huge, talker, pinger}) ::close(fd);
  EXPECT_TRUE(program->running());
}

// The page may be framed by no other page, tells no other site where it was, and its script may
// connect only to the board itself; a name from the air reaches it as text, never as markup.
TEST_F(StatusBoard, ThePageKeepsToItselfAndShowsNamesFromTheAirAsText) {
  auto program = startProgram({"--status-board", std::to_string(port)});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  const std::string page = get(port, "/");
  ASSERT_EQ(statusOf(page), "HTTP/1.1 200 OK");
  const std::string head = page.substr(0, page.find("\r\n\r\n"));
  EXPECT_NE(head.find("frame-ancestors 'none'"), std::string::npos) << head;
  EXPECT_NE(head.find("Referrer-Policy: no-referrer"), std::string::npos) << head;
  const std::size_t policy = head.find("Content-Security-Policy: ");
  ASSERT_NE(policy, std::string::npos) << head;
  const std::string policyLine = head.substr(policy, head.find("\r\n", policy) - policy);
  EXPECT_TRUE(policyLine.ends_with("; connect-src 'self' ws://127.0.0.1:" + std::to_string(port))) << policyLine;

  // Slot A without a tactical name (as the operator may leave it), so its label is the name
  // from the air; then an object named in markup takes the slot.
  program->end(SIGTERM);
  const std::string cfg = program->file("pinplot.cfg");
  const std::string tactical = "\"TACTICALTEAM1\",\"Tac1\"";
  ASSERT_NE(cfg.find(tactical), std::string::npos) << cfg;
  std::string edited = cfg;
  edited.replace(edited.find(tactical), tactical.size(), "\"TACTICALTEAM1\",\"\"");
  pinplot::testing::spit(dir / "work" / "pinplot.cfg", edited);
  program = startProgram({});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  ASSERT_TRUE(server.send("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST:;<i>XSS</i*111111z4530.00N/12240.00W>markup\r\n"));
  ASSERT_TRUE(waitFor([&] { return get(port, "/board.json").find("<i>XSS</i") != std::string::npos; }))
      << get(port, "/board.json");
  HeadlessChromium browser(dir);
  ASSERT_TRUE(browser.open("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(browser.waitForValue("String(document.querySelectorAll('.unit-label').length)", "1"), "1");
  EXPECT_EQ(browser.evaluate("document.querySelector('.unit-label').textContent"), "A <i>XSS</i (new)")
      << "the name and the state word, as text";
  EXPECT_EQ(browser.evaluate("String(document.querySelectorAll('i').length)"), "0") << "the name became markup";
}

// A base map made by anyone: one whose `tiles` view never ends is refused at once with its
// reason, one that holds a tile of megabytes serves its other tiles and not that one, and the
// program goes on taking reports and ends when told.
TEST_F(StatusBoard, AHostileBaseMapIsRefusedOrCappedAndTheProgramGoesOn) {
  const std::string endless = (dir / "endless.mbtiles").string();
  const std::string huge = (dir / "huge.mbtiles").string();
  fs::create_directories(dir);
  const std::string metadata = "CREATE TABLE metadata (name TEXT, value TEXT); INSERT INTO metadata VALUES ('format', 'png');";
  const std::string endlessSql =
      metadata + "CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n) "
                 "SELECT i % 3 AS zoom_level, 0 AS tile_column, i AS tile_row, x'00' AS tile_data FROM n;";
  const std::string hugeSql =
      metadata + "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                 "INSERT INTO tiles VALUES (0, 0, 0, X'89504E470D0A1A0A');"
                 "INSERT INTO tiles VALUES (1, 0, 0, zeroblob(3 * 1024 * 1024));";
  ASSERT_EQ(std::system(("sqlite3 '" + endless + "' \"" + endlessSql + "\"").c_str()), 0);
  ASSERT_EQ(std::system(("sqlite3 '" + huge + "' \"" + hugeSql + "\"").c_str()), 0);

  auto program = startProgram({"--status-board", std::to_string(port), "--base-map", endless});
  EXPECT_TRUE(program->logShows("The base map " + endless + " did not answer within")) << program->log();
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 0), "KF7ABC-9")) << program->log();
  // Told to end, it ends (a program stuck in a query would be ended by the test instead).
  ::kill(program->pid(), SIGTERM);
  EXPECT_TRUE(waitFor([&] { return !program->running(); }, std::chrono::seconds(10))) << "SIGTERM not obeyed";

  program = startProgram({"--base-map", huge});
  ASSERT_TRUE(program->logShows("STATUS BOARD @ ")) << program->log();
  EXPECT_EQ(statusOf(get(port, "/tiles/0/0/0")), "HTTP/1.1 200 OK");
  EXPECT_EQ(statusOf(get(port, "/tiles/1/0/1")), "HTTP/1.1 404 Not Found") << "a tile of 3 MB was served";
  ASSERT_TRUE(sendAndSee(report("KF7ABC-9", 1), "[45.501000,")) << program->log();
  EXPECT_EQ(program->end(SIGTERM), 0);
}

}  // namespace
