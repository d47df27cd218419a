// The TAK links as the operator sets them up and the units change: what is saved, what is
// opened, which events go out on which link and when, and how a lost server is tried again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "config/settings.h"
#include "support/fakes.h"
#include "tak/tak_links.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// Operator actions are played by queueing dialog answers and calling the menu handlers, and timers
// by calling their handlers directly, so no real time passes. Results are read from the fake TAK
// port, which records the mesh and stream settings, the events sent on each link and the
// connection attempts, and from the saved configuration file. Answers must be queued before the
// click that asks for them. The mesh and the server are separate links with their own lists of
// sent events. Unit changes reach an open link through Units, without a click.
class TakLinksTest : public ::testing::Test {
 protected:
  TakLinksTest() : dir_(makeDir()), program_(ports.platform, dir_) {}
  ~TakLinksTest() override { fs::remove_all(dir_); }

  static fs::path makeDir() {
    std::string pattern = (fs::temp_directory_path() / "pinplot-tak-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  // Gives an empty string when nothing has been saved, so a test that looks for the absence of a
  // text must also find one that is present.
  std::string config() const { return program_.dir.exists(kConfigFileName) ? program_.dir.readAll(kConfigFileName) : ""; }
  // Queues the replies in the order the dialogs will ask for them, for a menu that asks several
  // questions in a row.
  void answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) ports.dialogs.inputAnswers.push_back(a);
  }
  void placeUnit(int slot, const char* callsign, bool tracked = true) {
    Units& units = unitsOf(ctx);
    // Joins the four changes below into one report; the batch ends with the function, so a tracked
    // unit goes out as one event and not one for each setter.
    Units::Batch batch(units);
    units.setCallsign(slot, callsign);
    units.setTracked(slot, tracked);
    units.setPosition(slot, GeoPoint{45.5 + slot, -122.6}, "x");
    units.setHeard(slot, 1, "", 1799028000);
  }
  void connectServer() {
    // The port is marked connected before the listener hears of it, so the handler runs with the
    // connection already up.
    ports.tak.connected = true;
    ports.tak.listener->takStreamConnected();
  }

  testing::FakePorts ports;
  // Declared before the program, which is constructed with this path and with the ports above.
  fs::path dir_;
  Program program_;
  Context& ctx = program_.ctx;
  MainWindowState& s = program_.state;
};

TEST_F(TakLinksTest, TheMeshIsSavedOpenedAndSentEveryChangeOfATrackedUnit) {
  placeUnit(2, "N0CALL-2");  // placed before the mesh: sent once it opens
  // The answer holds the group with its port, then the time to live, then the network interface.
  answer({"239.2.3.1:6969 2 lo"});
  takmeshmenu_Click(ctx);
  EXPECT_EQ(ports.dialogs.inputDefaults.back(), "239.2.3.1:6969") << "the default group is offered";
  // Text values are saved in quotes and the number without, each entry on its own CR LF line.
  EXPECT_NE(config().find("\"TAKMESH\",\"239.2.3.1:6969\"\r\n\"TAKMESHTTL\",2\r\n\"TAKMESHINTERFACE\",\"lo\""),
            std::string::npos);
  EXPECT_EQ(ports.tak.mesh.group, "239.2.3.1");
  EXPECT_EQ(ports.tak.mesh.port, 6969);
  EXPECT_EQ(ports.tak.mesh.ttl, 2);
  EXPECT_EQ(ports.tak.mesh.interfaceName, "lo");
  ASSERT_EQ(ports.tak.meshSent.size(), 1u) << "every unit is sent when the link opens";
  EXPECT_NE(ports.tak.meshSent[0].find("uid=\"APRS.N0CALL-2\""), std::string::npos);

  placeUnit(4, "N0CALL-4");
  ASSERT_EQ(ports.tak.meshSent.size(), 2u) << "one event for the batch of one report";
  placeUnit(5, "N0CALL-5", false);
  EXPECT_EQ(ports.tak.meshSent.size(), 2u) << "an untracked unit stays off the TAK screens";

  unitsOf(ctx).setEmergency(4, true);
  ASSERT_EQ(ports.tak.meshSent.size(), 3u);
  EXPECT_NE(ports.tak.meshSent[2].find("type=\"b-a-o-tbl\""), std::string::npos);
  unitsOf(ctx).setEmergency(4, false);
  EXPECT_NE(ports.tak.meshSent.back().find("type=\"b-a-o-can\""), std::string::npos);

  // The count is taken afresh so that the heartbeat check does not depend on how many events the
  // emergency and its clearing sent. The two added are slots 2 and 4; slot 5 is untracked.
  const std::size_t before = ports.tak.meshSent.size();
  EXPECT_TRUE(s.TakHeartbeatTimer.enabled());
  TakHeartbeatTimer_Timer(ctx);
  EXPECT_EQ(ports.tak.meshSent.size(), before + 2) << "the heartbeat sends both tracked units again";
  EXPECT_TRUE(ports.tak.streamSent.empty()) << "no server is set";
}

TEST_F(TakLinksTest, AnswersThatAreNoGroupChangeNothingAndOffClosesTheMesh) {
  // One fault each: an address outside the multicast range, port 0, a time to live above 255, and
  // a word that is no address.
  for (const char* bad : {"10.0.0.1:6969", "239.2.3.1:0", "239.2.3.1:6969 300", "mesh"}) {
    answer({bad});
    takmeshmenu_Click(ctx);
    EXPECT_EQ(s.takmesh, "") << bad;
  }
  answer({"239.2.3.1"});
  takmeshmenu_Click(ctx);
  EXPECT_EQ(s.takmesh, "239.2.3.1:6969") << "a missing port is the SA port";
  // The word off empties the setting, closes the socket and stops the heartbeat, which has no link
  // left to serve.
  answer({"off"});
  takmeshmenu_Click(ctx);
  EXPECT_EQ(s.takmesh, "");
  EXPECT_FALSE(ports.tak.meshIsOpen);
  EXPECT_FALSE(s.TakHeartbeatTimer.enabled());
}

TEST_F(TakLinksTest, AServerIsSentEveryUnitOnEachConnectionAndTriedAgainWhenLost) {
  // Placed before a server is set, so the first event on the stream can only come from the
  // connection itself.
  placeUnit(1, "N0CALL-1");
  answer({"tak.example.org"});
  takservermenu_Click(ctx);
  EXPECT_EQ(s.takserver, "tak.example.org:8087");
  EXPECT_EQ(ports.tak.streamAttempts, 1);
  EXPECT_FALSE(ports.tak.stream.tls);
  // This timer bounds the attempt: it runs while the connection is awaited and is stopped once the
  // server answers.
  EXPECT_TRUE(s.TakStreamConnectTimer.enabled());
  connectServer();
  ASSERT_EQ(ports.tak.streamSent.size(), 1u);
  EXPECT_FALSE(s.TakStreamConnectTimer.enabled());

  ports.tak.connected = false;
  ports.tak.listener->takStreamLost({10054, "The TAK server ended the connection"});
  EXPECT_TRUE(s.TakStreamRetryTimer.enabled());
  EXPECT_EQ(s.TakStreamRetryTimer.interval(), 5000);
  EXPECT_NE(s.PGMmessage.text().find("TAK server FAILED: The TAK server ended the connection 10054. Next attempt in 5 s"),
            std::string::npos);
  TakStreamRetryTimer_Timer(ctx);
  EXPECT_EQ(ports.tak.streamAttempts, 2);
  // Stands for the time running out on attempt 2. The pause goes from 5000 to 10000 ms because no
  // connection came between the two failures.
  TakStreamConnectTimer_Timer(ctx);  // the attempt is not answered
  EXPECT_EQ(s.TakStreamRetryTimer.interval(), 10000) << "the pause doubles";
  TakStreamRetryTimer_Timer(ctx);
  connectServer();
  // One event from each of the two connections; the failed attempt between them sent nothing.
  EXPECT_EQ(ports.tak.streamSent.size(), 2u) << "every unit again on the new connection";
}

TEST_F(TakLinksTest, TheTlsSetupKeepsTheKeysPasswordOutOfTheFile) {
  // The replies are the server, the certificate file, its password and the CA file, in the order
  // the setup asks.
  answer({"tak.example.org", "/home/op/tak/op.p12", "atakatak", "/home/op/tak/ca.pem"});
  taktlsmenu_Click(ctx);
  EXPECT_EQ(s.takserver, "tak.example.org:8089") << "the TLS port when none is given";
  EXPECT_TRUE(s.taktls);
  EXPECT_TRUE(ports.tak.stream.tls);
  EXPECT_EQ(ports.tak.stream.certificateFile, "/home/op/tak/op.p12");
  EXPECT_EQ(ports.tak.stream.caFile, "/home/op/tak/ca.pem");
  // The password does reach the port for this connection; the checks below are that it stays out
  // of the saved file and off the status line.
  EXPECT_EQ(ports.tak.stream.keyPassword, "atakatak");
  const std::string file = config();
  // Shows that the file was really written, without which the missing password below would prove
  // nothing.
  EXPECT_NE(file.find("\"TAKTLS\",#TRUE#"), std::string::npos);
  EXPECT_EQ(file.find("atakatak"), std::string::npos);
  EXPECT_EQ(s.PGMmessage.text().find("atakatak"), std::string::npos);
}

TEST_F(TakLinksTest, ASlotsTypeIsSavedAndUsed) {
  // The mesh is opened first so that the event with the new type can be seen going out.
  answer({"239.2.3.1:6969"});
  takmeshmenu_Click(ctx);
  placeUnit(3, "N0CALL-3");
  // A slot is named by its letter in either case, so c is slot 3. The changed type is sent at
  // once, without waiting for a new report.
  answer({"c a-f-G-U-i-s"});
  taktypemenu_Click(ctx);
  EXPECT_EQ(s.taktype[3], "a-f-G-U-i-s");
  EXPECT_NE(config().find("\"TAKTYPE3\",\"a-f-G-U-i-s\""), std::string::npos);
  EXPECT_NE(ports.tak.meshSent.back().find("type=\"a-f-G-U-i-s\""), std::string::npos);
  // Refused are a letter that names no slot, an alert's type in place of a unit's, and a type with
  // a quote and markup that would end the XML attribute early. The earlier type must survive each
  // of them.
  for (const char* bad : {"J a-f-G", "C b-a-o-tbl", "C a-f-G\"/><x"}) {
    answer({bad});
    taktypemenu_Click(ctx);
    EXPECT_EQ(s.taktype[3], "a-f-G-U-i-s") << bad;
  }
}

TEST(TakAddress, HostsPortsAndGroups) {
  EXPECT_EQ(parseTakAddress("tak.example.org:8089", 8087)->port, 8089);
  EXPECT_EQ(parseTakAddress("tak.example.org", 8087)->port, 8087);
  EXPECT_EQ(parseTakAddress("[::1]:8089", 8087)->host, "::1");
  EXPECT_FALSE(parseTakAddress("host:99999", 8087));
  EXPECT_FALSE(parseTakAddress("two words:8087", 8087));
  EXPECT_TRUE(parseTakMeshGroup("224.10.10.1:17012"));
  EXPECT_FALSE(parseTakMeshGroup("240.0.0.1:6969"));
  EXPECT_FALSE(parseTakMeshGroup("239.2.3:6969"));
  EXPECT_FALSE(parseTakMeshGroup("239.2.3.1.5:6969"));
}

}  // namespace
}  // namespace pinplot
