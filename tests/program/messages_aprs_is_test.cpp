// Two running pinplot programs talk through a loopback APRS-IS server that passes packets between
// verified logins: one sends, the other shows the message once, acknowledges it and replies; the
// retries stop at the ack; a connection dropped in the middle loses nothing and sends nothing
// beyond the retry schedule; a "pass -1" login sends nothing at all. The retry schedule is
// shortened to 2 s doubling to 8 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/aprs_is_relay.h"
#include "support/aprs_is_server.h"
#include "support/notification_daemon.h"
#include "support/program_run.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::AprsIsRelay;
using pinplot::testing::AprsIsServer;
using pinplot::testing::NotificationSession;
using pinplot::testing::aprsIsPasscode;
using pinplot::testing::RunningProgram;
using pinplot::testing::spit;
using pinplot::testing::waitFor;

// pinplot.cfg with no serial port and `records` after the marker.
std::string settingsFile(const std::vector<std::string>& records) {
  std::string file = "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n0\r\n"
                     "\r\nCALL ID-1\r\nCALL ID-2\r\nCALL ID-3\r\nCALL ID-4\r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n60\r\n\r\n"
                     "NEW_CONFIG_FORMAT_BELOW\r\n";
  for (const std::string& record : records) file += record + "\r\n";
  return file;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class MessagesOverAprsIs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pinplot-messages-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A station logged in as `call` (verified unless `password` says otherwise), sending `messages`.
  std::unique_ptr<RunningProgram> station(const std::string& call, const std::vector<std::string>& messages,
                                          const std::string& password = "", bool verbose = false,
                                          const std::map<std::string, std::string>& more = {}) {
    const fs::path home = dir / call;
    fs::create_directories(home / "work");
    spit(home / "work" / "pinplot.cfg", settingsFile({"\"MYCALL\",\"" + call + "\"", "\"TXAPRSIS\",#TRUE#"}));
    std::vector<std::string> options;
    for (const std::string& m : messages) options.insert(options.end(), {"--message", m});
    if (verbose) options.push_back("--verbose");
    const std::map<std::string, std::string> env = {
        {"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(relay.port())},
        {"PINPLOT_TELNET_LOGIN", call},
        {"PINPLOT_TELNET_PASSWORD", password.empty() ? std::to_string(aprsIsPasscode(call)) : password},
        {"PINPLOT_TELNET_COMMAND", ""},
        {"PINPLOT_TELNET_RETRY_MS", "200"},
        {"PINPLOT_TELNET_RETRY_LIMIT_MS", "400"},
        {"PINPLOT_MESSAGE_RETRY_S", "2,8,60"},
    };
    std::map<std::string, std::string> all = env;
    all.insert(more.begin(), more.end());
    return std::make_unique<RunningProgram>(home, true, all, "t", options);
  }

  // The copies of our message number `number` to `to` that `from` sent to the server.
  std::size_t copiesSent(const std::string& from, const std::string& to, const std::string& number) {
    const std::vector<std::string> sent = relay.packetsFrom(from);
    return std::count_if(sent.begin(), sent.end(), [&](const std::string& line) {
      return line.find("::" + to) != std::string::npos && line.find("{" + number + "}") != std::string::npos;
    });
  }

  AprsIsRelay relay;
  fs::path dir;
};

TEST_F(MessagesOverAprsIs, OneSendsTheOtherShowsAcksAndRepliesAndTheRetriesStopAtTheAck) {
  auto team = station("KF7ABC-9", {"N0CALL-7:on our way, ETA 10 min"});
  ASSERT_TRUE(relay.waitFor([&] { return relay.connected("KF7ABC-9"); })) << team->log();
  auto base = station("N0CALL-7", {"KF7ABC-9:need water at sector 4"});
  ASSERT_TRUE(team->logShows("message: in N0CALL-7 > KF7ABC-9 {01} need water at sector 4")) << team->log();
  ASSERT_TRUE(base->logShows("message: acked KF7ABC-9 {01}")) << base->log();
  ASSERT_TRUE(base->logShows("message: in KF7ABC-9 > N0CALL-7 {01} on our way, ETA 10 min")) << base->log();
  ASSERT_TRUE(team->logShows("message: acked N0CALL-7 {01}")) << team->log();
  EXPECT_EQ(occurrences(base->log(), "message: out N0CALL-7 > KF7ABC-9 {01}"), 1u)
      << "one journal line per message out, not per sending";
  const std::vector<std::string> acks = relay.packetsFrom("KF7ABC-9");
  EXPECT_NE(std::find(acks.begin(), acks.end(), "KF7ABC-9>APZPNP,TCPIP*::N0CALL-7 :ack01"), acks.end());

  const std::size_t baseCopies = copiesSent("N0CALL-7", "KF7ABC-9", "01");
  const std::size_t teamCopies = copiesSent("KF7ABC-9", "N0CALL-7", "01");
  std::this_thread::sleep_for(std::chrono::seconds(5));
  EXPECT_EQ(copiesSent("N0CALL-7", "KF7ABC-9", "01"), baseCopies) << "a retry after the ack";
  EXPECT_EQ(copiesSent("KF7ABC-9", "N0CALL-7", "01"), teamCopies) << "a retry after the ack";
  EXPECT_EQ(occurrences(team->log(), "message: in N0CALL-7"), 1u) << "a copy shown twice";
  EXPECT_EQ(occurrences(base->log(), "message: in KF7ABC-9"), 1u) << "a copy shown twice";
}

// A real notification daemon on the test's own display and session bus shows the message.
TEST_F(MessagesOverAprsIs, AMessageToTheOperatorReachesTheDesktop) {
  const fs::path busDir = fs::temp_directory_path() / ("pp-msgnote-" + std::to_string(::getpid()));
  NotificationSession session(busDir, NotificationSession::Service::Dunst);
  if (session.noDisplay()) GTEST_SKIP() << session.problem();
  ASSERT_EQ(session.problem(), "");
  auto base = station("N0CALL-7", {}, "", false, {{"DBUS_SESSION_BUS_ADDRESS", session.address()}});
  ASSERT_TRUE(relay.waitFor([&] { return relay.connected("N0CALL-7"); })) << base->log();
  auto team = station("KF7ABC-9", {"N0CALL-7:need water at sector 4"});
  ASSERT_TRUE(waitFor([&] { return !session.received().empty(); })) << base->log();
  EXPECT_EQ(session.received(), std::vector<std::string>{"NORMAL|Message from KF7ABC-9|need water at sector 4"});
  ASSERT_TRUE(team->logShows("message: acked N0CALL-7 {01}")) << team->log();
  fs::remove_all(busDir);
}

TEST_F(MessagesOverAprsIs, ADroppedConnectionLosesNothingAndSendsNothingBeyondTheSchedule) {
  auto base = station("N0CALL-7", {"KF7ABC-9:report your position"});
  ASSERT_TRUE(relay.waitFor([&] { return copiesSent("N0CALL-7", "KF7ABC-9", "01") == 1; })) << base->log();
  const auto firstSent = std::chrono::steady_clock::now();
  relay.drop("N0CALL-7");
  ASSERT_TRUE(relay.waitFor([&] { return relay.loginsOf("N0CALL-7") == 2 && relay.connected("N0CALL-7"); }))
      << base->log();
  // Sent at 0 and 2 s; the next is due at 6 s, whatever the connection did meanwhile.
  std::this_thread::sleep_until(firstSent + std::chrono::milliseconds(4500));
  EXPECT_EQ(copiesSent("N0CALL-7", "KF7ABC-9", "01"), 2u) << base->log();
  auto team = station("KF7ABC-9", {});
  ASSERT_TRUE(team->logShows("message: in N0CALL-7 > KF7ABC-9 {01} report your position")) << team->log();
  ASSERT_TRUE(base->logShows("message: acked KF7ABC-9 {01}")) << base->log();
  const std::size_t copies = copiesSent("N0CALL-7", "KF7ABC-9", "01");
  EXPECT_LE(copies, 4u) << "sent at 0, 2, 6 and 14 s at most";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(copiesSent("N0CALL-7", "KF7ABC-9", "01"), copies);
}

TEST_F(MessagesOverAprsIs, AReceiveOnlyLoginSendsNothingAndSaysWhy) {
  auto listener = station("N0CALL-5", {"KF7ABC-9:hello"}, "-1", true);
  ASSERT_TRUE(listener->logShows("APRS-IS login not verified")) << listener->log();
  ASSERT_TRUE(relay.waitFor([&] { return relay.connected("N0CALL-5"); }));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(relay.packetsFrom("N0CALL-5").empty()) << "a pass -1 login transmitted";
}

// Lines no sender should be able to turn into a crash or a transmission the operator did not ask
// for, from a server the program is logged in to (verified, so it may send): only the messages
// to this station that carry a number are acknowledged, each once.
TEST_F(MessagesOverAprsIs, BadInputThroughTheProgramGivesSkipsOrMessagesAndOnlyTheAcksDue) {
  AprsIsServer server{{.keepaliveMs = 500, .verifiedPassword = "24680"}};
  fs::create_directories(dir / "work");
  spit(dir / "work" / "pinplot.cfg", settingsFile({"\"MYCALL\",\"N0CALL-7\"", "\"TXAPRSIS\",#TRUE#"}));
  RunningProgram program(dir, true,
                         {{"PINPLOT_TELNET_SERVER", "127.0.0.1:" + std::to_string(server.port())},
                          {"PINPLOT_TELNET_LOGIN", "N0CALL-7"},
                          {"PINPLOT_TELNET_PASSWORD", "24680"},
                          {"PINPLOT_TELNET_COMMAND", ""}});
  ASSERT_TRUE(server.waitFor([&] { return server.connected() && !server.logins().empty(); })) << program.log();
  ASSERT_TRUE(program.logShows("telnet: Telnet ON")) << program.log();
  const std::string header = ">APRS,TCPIP*,qAC,T2TEST::";
  std::string burst;
  for (int n = 0; n <= 20; ++n) burst += "W1AW" + header.substr(0, header.size() - 1) + ":" + std::string(n, 'N') + ":len " + std::to_string(n) + "{" + std::to_string(n) + "\r\n";
  const std::vector<std::string> lines = {
      "KF7ABC-1" + header + "N0CALL-7 :no number",
      "KF7ABC-2" + header + "N0CALL-7 :six{123456",
      "KF7ABC-3" + header + "N0CALL-7 :ack",
      "KF7ABC-4" + header + "N0CALL-7 :ack77",
      "KF7ABC-5" + header + "N0CALL-7 :rej",
      "KF7ABC-6" + header + "N0CALL-7 :" + std::string(1024, 'x') + "{5",
      "KF7ABC-7" + header + "N0CALL-7 :nul" + std::string(1, '\0') + "\xE9\xFF{6",
      "KF7ABC-8" + header + "N0CALL-7:unpadded{7",
      "K;rm -rf" + header + "N0CALL-7 :odd sender{8",
      "KF7ABC-9" + header + "N0CALL-7 :{",
      "KF7ABC-9" + header + "N0CALL-7 :",
      "KF7ABC-9>APRS,TCPIP*::::::::",
      "KF7ABC-9>APRS:}}}}}}}::N0CALL-7 :nested{9",
  };
  for (const std::string& line : lines) burst += line + "\r\n";
  ASSERT_TRUE(server.send(burst));
  ASSERT_TRUE(program.logShows("message: in KF7ABC-8 > N0CALL-7 {7} unpadded")) << program.log();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(program.running()) << program.log();
  std::vector<std::string> sent;
  for (const std::string& command : server.commands()) {
    if (command.find("APZPNP") != std::string::npos) sent.push_back(command);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"N0CALL-7>APZPNP,TCPIP*::KF7ABC-6 :ack5\r\n",
                                            "N0CALL-7>APZPNP,TCPIP*::KF7ABC-7 :ack6\r\n",
                                            "N0CALL-7>APZPNP,TCPIP*::KF7ABC-8 :ack7\r\n"}))
      << program.log();
  for (const std::string& command : server.commands()) {
    EXPECT_TRUE(command.find("APZPNP") != std::string::npos || command.rfind("#filter", 0) == 0) << command;
  }
  // Seven messages: an empty text ends its line in a colon, and the line is held as a header
  // printed on a line of its own (as TNCs print them), to which the colons-only line is joined.
  EXPECT_EQ(occurrences(program.log(), "message: in "), 7u) << program.log();
}

}  // namespace
