// The running program with its TAK links on: hostile events on the mesh and on a TAK server's
// stream (entity expansion, external entities, a 10 MB event, deep nesting, numbers that do not
// read, positions off the earth) are dropped, the program keeps running, and not one report of
// the APRS-IS server sent between them is lost; node-cot's position report after them lands in
// a slot and the data files.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/aprs_is_server.h"
#include "support/free_port.h"
#include "support/map_readback.h"
#include "support/running_program.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::AprsIsServer;
using testing::RunningProgram;

const std::string kTimes = "time=\"2027-01-04T02:00:00Z\" start=\"2027-01-04T02:00:00Z\" stale=\"2027-01-04T02:05:00Z\"";

std::string event(const std::string& uid, const std::string& callsign, const std::string& lat, const std::string& lon,
                  const std::string& detail = "") {
  return "<event version=\"2.0\" uid=\"" + uid + "\" type=\"a-f-G-U-C\" how=\"m-g\" " + kTimes + "><point lat=\"" +
         lat + "\" lon=\"" + lon + "\"/><detail><contact callsign=\"" + callsign + "\"/>" + detail + "</detail></event>";
}

std::vector<std::string> hostileEvents() {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    laughs += "\">";
  }
  laughs += "]>" + event("EVIL-1", "&lol9;", "45", "-122");
  return {
      laughs,
      "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + event("EVIL-2", "&x;", "45", "-122"),
      "<event version=\"2.0\" uid=\"EVIL-3\" type=\"a-f-G\" " + kTimes + "><detail>" + deep,
      event("EVIL-4", "NUMBERS", "45.5e", "-122"),
      event("EVIL-5", "NUMBERS", "0x2D", "-122"),
      event("EVIL-6", "FAR", "-90.0001", "12"),
      event("EVIL-7", "FAR", "12", "540"),
      std::string(60000, '<'),
  };
}

// Sends datagrams to the group through the loopback interface.
class MeshSender {
 public:
  explicit MeshSender(int port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    in_addr lo{};
    lo.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    to_.sin_family = AF_INET;
    to_.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "239.2.3.1", &to_.sin_addr);
  }
  ~MeshSender() { ::close(fd_); }
  void send(const std::string& datagram) {
    ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

// A TAK server on loopback that sends what the test gives it to the one client it takes.
class StreamServer {
 public:
  StreamServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
    ::listen(fd_, 1);
  }
  ~StreamServer() {
    if (client_ >= 0) ::close(client_);
    ::close(fd_);
  }
  int port() const { return port_; }
  void accept() { client_ = ::accept(fd_, nullptr, nullptr); }
  void send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  int client_ = -1;
  int port_ = 0;
};

std::string configWith(int meshPort, int serverPort, int aprsIsPort) {
  std::ifstream in(std::string(PINPLOT_TEST_DATA) + "/config/initial_settings.cfg", std::ios::binary);
  std::string cfg((std::istreambuf_iterator<char>(in)), {});
  const auto put = [&cfg](const std::string& from, const std::string& to) {
    const std::size_t at = cfg.find(from);
    if (at != std::string::npos) cfg.replace(at, from.size(), to);
  };
  for (int i = 0; i < 2; ++i) put("\r\n 0 \r\n", "\r\n 1 \r\n");  // slots C and D tracked
  for (int n = 5; n <= 8; ++n) put("\"TRACKCALLID" + std::to_string(n) + "\",0", "\"TRACKCALLID" + std::to_string(n) + "\",1");
  put("\"TELNETADDRESS\",\"rotate.aprs2.net\"", "\"TELNETADDRESS\",\"127.0.0.1\"");
  put("\"TELNETPORT\",14580", "\"TELNETPORT\"," + std::to_string(aprsIsPort));
  put("\"TELNETLOGINNAME\",\"none\"", "\"TELNETLOGINNAME\",\"N0CALL\"");
  put("\"TAKMESH\",\"\"", "\"TAKMESH\",\"239.2.3.1:" + std::to_string(meshPort) + "\"");
  put("\"TAKMESHINTERFACE\",\"\"", "\"TAKMESHINTERFACE\",\"lo\"");
  put("\"TAKSERVER\",\"\"", "\"TAKSERVER\",\"127.0.0.1:" + std::to_string(serverPort) + "\"");
  return cfg;
}

// Waits for `done`, at most 20 s (a limit for a hung peer, not a measured time).
bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(TakBinary, HostileEventsAreDroppedAndNoReportOfTheOtherSourcesIsLost) {
  const fs::path dir = fs::temp_directory_path() / ("pinplot-takbin-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  const int meshPort = testing::freePort(SOCK_DGRAM);
  StreamServer tak;
  AprsIsServer aprsIs{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  std::ofstream(dir / "work/pinplot.cfg", std::ios::binary) << configWith(meshPort, tak.port(), aprsIs.port());
  RunningProgram program(dir, true,
                         {{"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(aprsIs.port())},
                          {"PINPLOT_TELNET_LOGIN", "N0CALL"},
                          {"PINPLOT_TELNET_PASSWORD", "12345"}});
  ASSERT_TRUE(program.logShows("TAK mesh ON @ 239.2.3.1:" + std::to_string(meshPort))) << program.log();
  tak.accept();
  ASSERT_TRUE(program.logShows("TAK server ON @ 127.0.0.1:" + std::to_string(tak.port()))) << program.log();
  ASSERT_TRUE(aprsIs.waitFor([&] { return aprsIs.logins().size() == 1; }));

  MeshSender mesh(meshPort);
  const std::vector<std::string> hostile = hostileEvents();
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    mesh.send(hostile[i]);
    tak.send(hostile[i]);
    if (i < 6) aprsIs.send("K7RAD-" + std::to_string(i + 1) + ">APRS,TCPIP*:!4530.00N/12240." + std::to_string(i) + "0W>\r\n");
  }
  // A 10 MB event on the stream, then a good one: the reader skips the first to its end.
  tak.send("<?xml version=\"1.0\"?><event uid=\"HUGE\" type=\"a-f-G\"><detail><remarks>" + std::string(10 << 20, 'x') +
           "</remarks></detail></event>");
  tak.send(event("ANDROID-42", "ECHO", "45.61", "-122.71"));
  ASSERT_TRUE(program.logShows("ECHO")) << program.log();
  // The debug log's line comes before the data files are written.
  EXPECT_TRUE(waitUntil([&] { return testing::recordedLatitudes(program.file("pinplot.txf"), "ECHO").size() == 1; }))
      << program.log();

  EXPECT_TRUE(program.running());
  const std::string txf = program.file("pinplot.txf");
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(testing::recordedLatitudes(txf, "K7RAD-" + std::to_string(i)).size(), 1u) << "K7RAD-" << i << "\n" << txf;
  }
  EXPECT_EQ(testing::recordedLatitudes(txf, "ECHO").size(), 1u) << txf;
  EXPECT_EQ(txf.find("EVIL"), std::string::npos);
  EXPECT_EQ(txf.find("lol"), std::string::npos);
  EXPECT_EQ(txf.find("NUMBERS"), std::string::npos);
  EXPECT_EQ(txf.find("FAR"), std::string::npos);
  EXPECT_EQ(program.end(SIGTERM), 0);
  fs::remove_all(dir);
}

// node running the TAK peer over node-cot, its output lines gathered as they come.
class NodeCotListener {
 public:
  NodeCotListener(int port, int count) {
    const std::string command = "cd '" + std::string(PINPLOT_SOURCE_DIR) + "/tests/tak/node-cot' && exec node tak_peer.mjs " +
                                "mesh-listen 239.2.3.1 " + std::to_string(port) + " " + std::to_string(count);
    pipe_ = ::popen(command.c_str(), "r");
    reader_ = std::thread([this] {
      char line[4096];
      while (pipe_ && std::fgets(line, sizeof line, pipe_)) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
      }
    });
  }
  ~NodeCotListener() {
    reader_.join();
    if (pipe_) ::pclose(pipe_);
  }
  std::string output() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& l : lines_) all += l;
    return all;
  }
  // The lines of events read (each holds "n":).
  int eventsRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& l : lines_) n += l.find("\"n\":") != std::string::npos;
    return n;
  }

 private:
  FILE* pipe_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A radio report of a tracked unit, and its Mic-E emergency, as node-cot reads them off the mesh.
TEST(TakBinary, NodeCotReadsTheEventsOfTheUnitsRadioReportsAndTheirEmergency) {
  const fs::path dir = fs::temp_directory_path() / ("pinplot-takout-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  const int meshPort = testing::freePort(SOCK_DGRAM);
  StreamServer unused;
  AprsIsServer aprsIs{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  std::string cfg = configWith(meshPort, unused.port(), aprsIs.port());
  cfg.replace(cfg.find("\"TAKSERVER\""), std::string("\"TAKSERVER\",\"127.0.0.1:" + std::to_string(unused.port()) + "\"").size(),
              "\"TAKSERVER\",\"\"");
  std::ofstream(dir / "work/pinplot.cfg", std::ios::binary) << cfg;
  NodeCotListener node(meshPort, 3);
  ASSERT_TRUE(waitUntil([&] { return node.output().find("ready") != std::string::npos; })) << node.output();
  RunningProgram program(dir, true, {});
  ASSERT_TRUE(program.logShows("TAK mesh ON")) << program.log();
  ASSERT_TRUE(aprsIs.waitFor([&] { return aprsIs.logins().size() == 1; }));
  aprsIs.send("KF7ABC-9>APRS,TCPIP*,qAC,T2TEST:!4530.00N/12230.00W>090/020on the ridge\r\n");
  aprsIs.send("KF7ABC-9>322U6T,TCPIP*,qAC,T2TEST:`(_fn}Oj/\r\n");
  ASSERT_TRUE(waitUntil([&] { return node.eventsRead() >= 3; })) << node.output() << program.log();
  const std::string read = node.output();
  EXPECT_EQ(read.find("\"error\""), std::string::npos) << read;
  EXPECT_NE(read.find("\"uid\":\"APRS.KF7ABC-9\",\"type\":\"a-f-G-U-C\",\"callsign\":\"KF7ABC-9\",\"lat\":45.5,\"lon\":-122.5"),
            std::string::npos)
      << read;
  EXPECT_NE(read.find("heard 2"), std::string::npos) << "the last-heard time in the remarks";
  EXPECT_NE(read.find("on the ridge\",\"course\":90,\"speed\":10.28888"), std::string::npos)
      << "the comment in the remarks, the course and the speed in metres a second";
  EXPECT_NE(read.find("\"uid\":\"APRS.KF7ABC-9-9-1-1\",\"type\":\"b-a-o-tbl\""), std::string::npos) << read;
  EXPECT_NE(read.find("\"emergency\":\"KF7ABC-9\""), std::string::npos) << read;
  EXPECT_EQ(program.end(SIGTERM), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pinplot
