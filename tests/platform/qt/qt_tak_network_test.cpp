// The TAK links over the real adapters against a real TAK library: @tak-ps/node-cot (npm, run by
// node; installed by scripts/install-packages.sh) reads every event Pinplot sends, on the mesh
// (multicast joined on the loopback interface) and on a TLS stream to a loopback server that
// requires a client certificate (certificates made here with openssl); and the position reports
// node-cot makes land in Pinplot's slots and data files. The server closes, stalls and sends
// garbage, and is connected to again each time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_tak_network.h"
#include "platform/qt/qt_test_app.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/qt_xml_reader.h"
#include "support/fakes.h"
#include "support/free_port.h"
#include "support/map_readback.h"
#include "tak/tak_links.h"
#include "tracking/units.h"
#include "window/timer_fields.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::qtTestApp;
using testing::serveEventsUntil;

// Runs the TAK links of a whole Program against node processes that speak CoT, over multicast on
// the loopback interface and over TLS to a loopback server. NodeCotPeer starts such a process and
// collects its output lines, which the tests use both to pace themselves and to check what was
// received. The fixture builds the Program on fake ports with the real network, XML reader and
// event pump, and shortens the retry times. Settings must be in the window state before
// startTakAtLaunch, and waiting is done by serving Qt events, since sockets and process output
// advance only then.
const fs::path kPeerDir = fs::path(PINPLOT_SOURCE_DIR) / "tests/tak/node-cot";

// node running tak_peer.mjs; its JSON lines as they come.
class NodeCotPeer {
 public:
  explicit NodeCotPeer(const QStringList& args) {
    process_.setWorkingDirectory(QString::fromStdString(kPeerDir.string()));
    // The peer's error output goes straight to the test's own, so the lines read here are only
    // what it prints on standard output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starting does not wait: a node that cannot be started shows up as a waitForLine that runs
    // into its time limit.
    process_.start("node", QStringList{"tak_peer.mjs"} + args);
  }
  ~NodeCotPeer() {
    process_.kill();
    process_.waitForFinished(2000);
  }
  // The lines so far (without their ends).
  const std::vector<std::string>& lines() {
    while (process_.canReadLine()) lines_.push_back(process_.readLine().trimmed().toStdString());
    // The reference is to the growing list itself, so a later call can add to what an earlier
    // caller holds.
    return lines_;
  }
  // Searches from the first line each time, so text printed before the call counts at once. A
  // caller waiting for a second occurrence needs text that differs from the first.
  bool waitForLine(const std::string& text) {
    return serveEventsUntil([&] {
      for (const std::string& line : lines()) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  // The events node-cot read, in order.
  std::vector<QJsonObject> events() {
    std::vector<QJsonObject> read;
    for (const std::string& line : lines()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      // Only event lines carry "n". Status lines such as {"connection":2} lack it, and a line that
      // is not JSON parses to an empty object, so both are passed over.
      if (o.contains("n")) read.push_back(o);
    }
    return read;
  }

 private:
  QProcess process_;
  std::vector<std::string> lines_;
};

class QtTakNetworkTest : public ::testing::Test {
 protected:
  // dir_ is the first member, so makeDir creates the Qt application before the adapters and timers
  // below it are constructed.
  QtTakNetworkTest() : dir_(makeDir()) {
    // An attempt is given up after 1.5 s and retried within 0.2 to 0.4 s, so several reconnections
    // fit in the 20 s limit of one wait. The 60 s heartbeat is longer than such a wait.
    setTakTiming(ctx, {.connectLimitMs = 1500, .firstRetryMs = 200, .lastRetryMs = 400, .heartbeatMs = 60000});
  }
  ~QtTakNetworkTest() override {
    // The links are stopped while the network, the program and the certificate folder still exist;
    // members are destroyed only after this body.
    stopTak(ctx);
    fs::remove_all(dir_);
  }
  static fs::path makeDir() {
    qtTestApp();
    std::string pattern = (fs::temp_directory_path() / "pinplot-takqt-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern and returns a pointer into it; the
    // path is copied out before pattern goes.
    return mkdtemp(pattern.data());
  }
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(kPeerDir / "node_modules/@tak-ps/node-cot"))
        << "node-cot is not installed: run scripts/install-packages.sh";
  }
  // A tracked unit with all a report can say, and one that calls for help.
  // Slots A and B hold units the operator entered; C and D are tracked for what TAK brings.
  void placeUnits() {
    s.slots[1].CallsignID.setText("N0CALL-1");
    s.slots[1].Teamname.setText("Team 1");
    s.slots[2].CallsignID.setText("N0CALL-2");
    for (int n = 1; n <= 4; ++n) s.slots[n].callsigntrack.setValue(1);
    Units& units = unitsOf(ctx);
    {
      // The braces end this batch before the next unit's begins.
      Units::Batch batch(units);
      units.setPosition(1, GeoPoint{45.5, -122.6}, "45.5000/-122.6000");
      // The fake clock's reading is the time heard, so the start and stale times can later be
      // compared exactly.
      units.setHeard(1, 1, "", ports.clock.reading.utcSeconds);
      units.setMotion(1, 90.0, 10.0, std::nullopt, "en route");
    }
    {
      Units::Batch batch(units);
      units.setPosition(2, GeoPoint{-33.9, 151.2}, "x");
      units.setHeard(2, 1, "", ports.clock.reading.utcSeconds);
      units.setEmergency(2, true);
    }
  }
  // Each unit as node-cot read it: position, callsign, type and stale time.
  void expectUnitsRead(const std::vector<QJsonObject>& read) {
    // The events may come in any order and more than once: each is checked by its uid, other uids
    // are ignored, and the three flags tell that both units and the alert were seen.
    const std::int64_t heard = ports.clock.reading.utcSeconds;
    bool one = false, two = false, alert = false;
    for (const QJsonObject& e : read) {
      // A failure here leaves only this helper; the calling test goes on.
      ASSERT_FALSE(e.contains("error")) << e.value("error").toString().toStdString();
      const std::string uid = e.value("uid").toString().toStdString();
      const QDateTime start = QDateTime::fromString(e.value("start").toString(), Qt::ISODateWithMs);
      const QDateTime stale = QDateTime::fromString(e.value("stale").toString(), Qt::ISODateWithMs);
      if (uid == "APRS.N0CALL-1") {
        one = true;
        EXPECT_EQ(e.value("type").toString(), "a-f-G-U-C");
        // The team name is shown when there is one; unit 2 has none and is expected under its
        // callsign.
        EXPECT_EQ(e.value("callsign").toString(), "Team 1");
        EXPECT_DOUBLE_EQ(e.value("lat").toDouble(), 45.5);
        EXPECT_DOUBLE_EQ(e.value("lon").toDouble(), -122.6);
        EXPECT_EQ(start.toSecsSinceEpoch(), heard);
        EXPECT_EQ(stale.toSecsSinceEpoch(), heard + 60 * 60) << "the overdue threshold after the report";
        EXPECT_EQ(e.value("course").toDouble(), 90);
        // 10 knots are 10 * 1852 / 3600 = 5.144444... m/s. The tolerance accepts the value rounded
        // to five decimals, while the unrounded one is 4.4e-6 away and would fail.
        EXPECT_NEAR(e.value("speed").toDouble(), 5.14444, 1e-6);
        EXPECT_EQ(e.value("group").toString(), "Blue");
      } else if (uid == "APRS.N0CALL-2") {
        two = true;
        EXPECT_EQ(e.value("callsign").toString(), "N0CALL-2");
        EXPECT_DOUBLE_EQ(e.value("lat").toDouble(), -33.9);
        EXPECT_DOUBLE_EQ(e.value("lon").toDouble(), 151.2);
      } else if (uid == "APRS.N0CALL-2-9-1-1") {
        alert = true;
        EXPECT_EQ(e.value("type").toString(), "b-a-o-tbl");
        EXPECT_EQ(e.value("emergency").toString(), "N0CALL-2");
      }
    }
    EXPECT_TRUE(one && two && alert) << "both units and the alert were read";
  }
  // A file not yet written reads as empty, so a search in it fails the expectation instead of the
  // read.
  std::string file(const std::string& name) { return ctx.dir.exists(name) ? ctx.dir.readAll(name) : ""; }
  std::string openssl(const std::string& args) {
    // Runs inside dir_, so the commands can use bare file names; error output is merged into the
    // returned text.
    return testing::commandOutput("cd '" + dir_.string() + "' && openssl " + args + " 2>&1");
  }
  // A CA, a server certificate for localhost and 127.0.0.1, and a client certificate in a
  // PKCS#12 file whose key has a password, as a TAK server hands them out.
  void makeCertificates() {
    openssl("req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=Test-CA");
    openssl("req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=localhost");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next command reads it. The names are what a client compares with the host it connected to.
    std::ofstream(dir_ / "san.cnf") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
    openssl("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile san.cnf");
    openssl("req -newkey rsa:2048 -nodes -keyout client.key -out client.csr -subj /CN=pinplot-operator");
    openssl("x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out client.pem -days 2");
    // The password must match the takkeypassword the TLS test sets.
    openssl("pkcs12 -export -in client.pem -inkey client.key -out client.p12 -passout pass:atakatak");
    // The commands' results are not looked at one by one; these two files are the ends of the
    // client and server chains.
    ASSERT_TRUE(fs::exists(dir_ / "client.p12") && fs::exists(dir_ / "server.pem")) << openssl("version");
  }

  // The order of the members matters: the adapters come before the program that uses them, and so
  // are destroyed after it.
  fs::path dir_;
  testing::FakePorts ports;
  QtTakNetwork network;
  QtXmlReader xml;
  QtEventPump pump;
  Platform& platform = ports.platform.use(network).use(xml).use(pump);
  Program program{platform, dir_};
  QtTimers timers;
  TimerFields timerFields{program.state, timers};
  Context& ctx = program.ctx;
  MainWindowState& s = program.state;
};

TEST_F(QtTakNetworkTest, NodeCotReadsEveryEventOnTheMeshAndItsReportsLandInTheSlots) {
  const std::string port = std::to_string(testing::freePort(SOCK_DGRAM));
  NodeCotPeer listener({"mesh-listen", "239.2.3.1", QString::fromStdString(port), "3"});
  // Multicast is not repeated for a late joiner, so the listener must be ready before the first
  // unit is sent.
  ASSERT_TRUE(listener.waitForLine("ready"));
  s.takmesh = "239.2.3.1:" + port;
  s.takmeshinterface = "lo";
  startTakAtLaunch(ctx);
  placeUnits();
  // Three events are due: one for each unit and the alert for unit 2.
  ASSERT_TRUE(serveEventsUntil([&] { return listener.events().size() >= 3; })) << "node-cot read "
                                                                                 << listener.events().size();
  expectUnitsRead(listener.events());

  NodeCotPeer sender({"mesh-send", "239.2.3.1", QString::fromStdString(port), "ALPHA-7", "45.41", "-122.71",
                      "CHARLIE", "45.42", "-122.72"});
  // CHARLIE is the second report sent, so ALPHA-7 is expected to have its slot by then.
  ASSERT_TRUE(serveEventsUntil([&] { return s.slots.find("CHARLIE") != 0; })) << takCounts(ctx).refused;
  EXPECT_EQ(s.slots.find("ALPHA-7"), 3) << "the first free slot after the two units";
  EXPECT_NE(s.slots[3].callsignlocation.text().find("45.41"), std::string::npos);
  EXPECT_NE(file("pinplot.txf").find("\"CHARLIE\""), std::string::npos) << "written to the data files";
  EXPECT_GE(takCounts(ctx).own, 3u) << "our own events came back through the loopback and were ignored";
}

TEST_F(QtTakNetworkTest, NodeCotReadsTheTlsStreamAndAServerThatClosesStallsOrSendsGarbageIsConnectedAgain) {
  makeCertificates();
  const std::string port = std::to_string(testing::freePort());
  const auto path = [this](const char* name) { return QString::fromStdString((dir_ / name).string()); };
  NodeCotPeer server({"tls-server", QString::fromStdString(port), path("server.pem"), path("server.key"), path("ca.pem")});
  ASSERT_TRUE(server.waitForLine("listening"));
  // Here the units exist before the link starts, so they have to be sent because a connection was
  // made, not because a unit changed.
  placeUnits();
  s.takserver = "localhost:" + port;
  s.taktls = true;
  s.takcert = (dir_ / "client.p12").string();
  s.takkeypassword = "atakatak";
  s.takca = (dir_ / "ca.pem").string();
  startTakAtLaunch(ctx);

  // Matched as raw text, so it depends on the peer's key order and spacing. The name is the
  // subject of the client certificate.
  ASSERT_TRUE(server.waitForLine("\"authorized\":true,\"client\":\"pinplot-operator\""))
      << s.PGMmessage.text() << "\n" << [&] { std::string all; for (const auto& l : server.lines()) all += l.substr(0, 150) + "\n"; return all; }();
  ASSERT_TRUE(serveEventsUntil([&] { return s.slots.find("BRAVO-2") != 0; })) << "node-cot's reports arrive";
  EXPECT_NE(file("pinplot.txf").find("\"BRAVO-1\""), std::string::npos) << "and are written to the data files";
  EXPECT_GE(takCounts(ctx).refused, 1u) << "the garbage is refused";
  ASSERT_TRUE(server.waitForLine("{\"connection\":2}")) << "the closed connection is made again";
  // The closing brace makes this match the bare line for the third connection; the next wait needs
  // the line that also reports its finished handshake.
  ASSERT_TRUE(server.waitForLine("{\"connection\":3}")) << "the stalled handshake is given up and tried again";
  ASSERT_TRUE(server.waitForLine("\"connection\":3,\"authorized\":true"));
  // Three events from the first connection and three from the third make six; the second stalls in
  // its handshake and carries none.
  ASSERT_TRUE(serveEventsUntil([&] { return server.events().size() >= 6; }))
      << "every unit again on the new connection\n" << [&] {
           std::string all;
           for (const auto& l : server.lines()) all += l.substr(0, 120) + "\n";
           return all;
         }();
  expectUnitsRead(server.events());
}

// What the adapter tells, for the tests that use it alone.
class LostRecorder : public TakListener {
 public:
  void takMeshDatagram(const std::string&) override {}
  void takMeshFailed(const DeviceFailure&) override {}
  void takStreamConnected() override { ++connected; }
  void takStreamDataArrived() override {}
  // Each ended attempt adds one entry, so the size tells how many have failed, and the text can be
  // searched for the password.
  void takStreamLost(const DeviceFailure& failure) override { lost.push_back(failure.description); }
  int connected = 0;
  std::vector<std::string> lost;
};

// A wrong password, or a certificate the server's CA did not sign: no connection, and the reason
// never carries the password.
TEST_F(QtTakNetworkTest, AKeyThatDoesNotOpenOrACertificateTheServerRefusesEndsTheAttempt) {
  makeCertificates();
  // Self-signed, so it does not chain to the CA the server is given.
  openssl("req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj /CN=stranger");
  const std::string port = std::to_string(testing::freePort());
  const auto path = [this](const char* name) { return QString::fromStdString((dir_ / name).string()); };
  NodeCotPeer server({"tls-server", QString::fromStdString(port), path("server.pem"), path("server.key"), path("ca.pem")});
  ASSERT_TRUE(server.waitForLine("listening"));
  // An adapter apart from the fixture's, driven directly: the program's links are not started, so
  // each attempt is one made here.
  QtTakNetwork alone;
  LostRecorder recorder;
  alone.setListener(&recorder);
  TakStreamOptions options{.host = "localhost", .port = std::stoi(port), .tls = true,
                           .certificateFile = (dir_ / "client.p12").string(), .keyPassword = "not-the-password",
                           .caFile = (dir_ / "ca.pem").string()};
  alone.connectStream(options);
  ASSERT_TRUE(serveEventsUntil([&] { return !recorder.lost.empty(); }));
  EXPECT_NE(recorder.lost[0].find("could not be opened"), std::string::npos) << recorder.lost[0];
  EXPECT_EQ(recorder.lost[0].find("not-the-password"), std::string::npos);

  // Certificate and key go into one PEM file, because the options name a single file for both.
  std::ofstream(dir_ / "other-both.pem") << testing::commandOutput("cat '" + (dir_ / "other.pem").string() + "' '" +
                                                                   (dir_ / "other.key").string() + "'");
  options.certificateFile = (dir_ / "other-both.pem").string();
  // This key was made with -nodes and has no password.
  options.keyPassword.clear();
  alone.connectStream(options);
  ASSERT_TRUE(server.waitForLine("refused"));
  // With TLS 1.3 the client's side of the handshake ends before the server has checked the
  // client's certificate: the server's refusal then ends the connection.
  ASSERT_TRUE(serveEventsUntil([&] { return recorder.lost.size() >= 2; }));
  for (const std::string& line : server.lines()) EXPECT_EQ(line.find("\"authorized\""), std::string::npos) << line;
  // recorder is declared after alone and is destroyed first, so it is detached before the adapter
  // goes.
  alone.setListener(nullptr);
}

}  // namespace
}  // namespace pinplot
