/*
 * Drives the telnet client against a simulated socket, clock, message pump and dialogs, and checks
 * the login line, password masking, connecting, loss and retry, the filters sent for tracked
 * stations, and setup. A click or socket call goes in at one end; captions, timers, sent bytes,
 * log and settings text are read back at the other. Nothing happens by waiting: a test moves the
 * steady clock, ticks a timer and runs the pump itself, in that order. Tests with a table of
 * whole-connection cases build a new rig for each case, so retry pauses and beep counts don't
 * carry over from one case to the next.
 */
#include "intake/telnet_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "intake/device_events.h"
#include "intake/line_intake.h"
#include "intake/sent_text.h"
#include "platform/telnet_socket.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::TestWorld;

// The label shows this for the operator's attempt and for an automatic retry alike, so both tests
// compare against one text.
const char* const kAttempting = "Attempting Telnet connection.....";

// A world with the telnet client installed and its socket reporting to the program's events.
// The debug log shows exactly which lines reached the classifier.
struct TelnetRig {
  // Leaves the password, port and server command at their defaults, which is why many tests below
  // expect "pass -1" and port 14580 without setting them.
  TelnetRig() {
    installIntakeHandlers(ctx);
    installTelnetHandlers(ctx);
    installTrackingHandlers(ctx);
    installSettingsSaver(ctx);
    // As the program's start-up does, counting the runs the connect command asks for.
    state.TelnetActivate.on(Event::Click, [this] {
      // Only a StartAgain answer is counted. An automatic retry doesn't go through this click, so
      // a count that stays at 1 after a reconnect shows that the start-up was not run again.
      if (TelnetActivate_Click(ctx) == StartupRequest::StartAgain) ++startupRuns;
    });
    world.telnet.setListener(&events);
    state.debuglog.setVisible(true);
    state.telnetremotehost = "aprs.example.net";
    state.telnetlogin = "N0CALL";
  }
  // The events object is declared after the world and so is destroyed before it. Detaching it
  // here, before any member goes, keeps the socket from holding a pointer to a dead listener.
  ~TelnetRig() { world.telnet.setListener(nullptr); }

  // The operator's connect command, accepted by the server.
  void connect() {
    state.TelnetActivate.userClick();
    world.telnet.accept();
  }
  // Delivery alone may leave work queued in the pump. Running the pump here means a test can look
  // at the log or the verified login directly afterwards, unless the intake is paused.
  void serverSends(const std::string& bytes) {
    world.telnet.deliver(bytes);
    world.pump.runPending();
  }
  // Time passes on the steady clock and the timer ticks.
  void after(double seconds, Field& timer) {
    // The clock moves before the tick so that the handler sees the time as already passed. Moving
    // it fires no timer by itself, and the seconds are not checked against the timer's interval,
    // so the caller has to pass matching values. A failed ASSERT leaves only this helper; the
    // calling test runs on.
    world.clock.steady += seconds;
    ASSERT_TRUE(timer.enabled()) << timer.name() << " is not running";
    timer.tick();
    world.pump.runPending();
  }
  std::string log() const { return world.file("pinplot.log"); }

  // Members are initialised in this order: the references and the events object are made from the
  // world, so it has to stay first.
  TestWorld world;
  MainWindowState& state = world.state;
  Context& ctx = world.ctx;
  DeviceEvents events{ctx};
  int startupRuns = 0;
};

// Inheriting the rig lets the test bodies use its members directly. GoogleTest makes a new fixture
// object for each test, so each starts unconnected.
class TelnetTest : public ::testing::Test, protected TelnetRig {};

// Only a part that is zero as a whole disappears, and its dot stays: 2.0.1 gives "V2..1", while
// 10.20.30 keeps its digits. A zero in the last place is written, as in "V2.21.0".
TEST(TelnetLogin, VersionTextWritesAZeroMajorOrMinorAsNothing) {
  const struct {
    const char* version;
    const char* text;
  } cases[] = {{"2.21.0", "V2.21.0"}, {"0.5.3", "V.5.3"}, {"2.0.1", "V2..1"}, {"10.20.30", "V10.20.30"},
               {"3.4.0", "V3.4.0"}};
  for (const auto& c : cases) EXPECT_EQ(telnetVersionText(c.version), c.text) << c.version;
}

TEST(TelnetLogin, LoginLineIsOnePieceEndedByLf) {
  const struct {
    const char* name;
    const char* password;
    const char* command;
    const char* line;
  } cases[] = {
      {"N0CALL", "12345", "filter r/45.5/-122.6/50", "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"},
      {"N0CALL", "-1", "", "user N0CALL pass -1 vers Pinplot V2.21.0 \n"},  // empty command: a blank before the LF
      {"none", "", "", "user none pass -1 vers Pinplot V2.21.0 \n"},  // no password: receive-only
  };
  for (const auto& c : cases) {
    // A fresh state and an empty Units keep tracked stations out of the filter, so the line
    // depends on the three fields of the case alone.
    MainWindowState s;
    s.telnetlogin = c.name;
    s.telnetpassword = c.password;
    s.telnetservercommand = c.command;
    EXPECT_EQ(telnetLoginLine(s, Units{}), c.line) << c.name << "/" << c.password;
  }
}

// The mask runs from the pass field to the version field, or to the line end when there is none,
// and the line end itself is kept. In "pass a vers b vers Pinplot" the first "vers" belongs to the
// password, so stopping there would show part of it. An empty password gets the same four
// asterisks, which hides that it is empty.
TEST(TelnetLogin, PasswordsAreMaskedWhereverALoginLineIsShown) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/1/2/3\n", "user N0CALL pass **** vers Pinplot V2.21.0 filter r/1/2/3\n"},
      {"# user N0CALL pass 12345 vers Pinplot\r", "# user N0CALL pass **** vers Pinplot\r"},  // a server's echo
      {"user none pass  vers Pinplot V2.21.0 \n", "user none pass **** vers Pinplot V2.21.0 \n"},
      {"USER N0CALL PASS 777\r", "USER N0CALL PASS ****\r"},
      {"N0CALL>APRS:>over the pass 12345 today\r", "N0CALL>APRS:>over the pass 12345 today\r"},  // not a login
      {"user N0CALL\r", "user N0CALL\r"},
      // A password with blanks, or with the word that follows the field, is masked whole.
      {"user N0CALL pass my secret pass vers Pinplot V2.21.0 filter r/1/2/3\n",
       "user N0CALL pass **** vers Pinplot V2.21.0 filter r/1/2/3\n"},
      {"user N0CALL pass a vers b vers Pinplot V2.21.0 \n", "user N0CALL pass **** vers Pinplot V2.21.0 \n"},
      {"user N0CALL pass two words\r\n", "user N0CALL pass ****\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskLoginPassword(c.text), c.shown) << c.text;
}

TEST_F(TelnetTest, ConnectCommandAttemptsLogsInAndShowsTheConnection) {
  state.telnetpassword = "12345";
  state.telnetservercommand = "filter r/45.5/-122.6/50";
  // Clicks directly instead of using connect(), which would accept at once and hide the state
  // between the attempt and the server's answer.
  state.TelnetActivate.userClick();
  EXPECT_TRUE(state.TelnetActiveLabel.visible());
  EXPECT_EQ(state.TelnetActiveLabel.caption(), kAttempting);
  EXPECT_EQ(state.PGMmessage.text(), "TelnetConnect");
  EXPECT_EQ(state.startmode, "t");
  EXPECT_EQ(startupRuns, 1) << "the connect command runs the start-up again";
  EXPECT_EQ(world.telnet.host, "aprs.example.net");
  EXPECT_EQ(world.telnet.port, 14580);
  // Timer3 is the time limit of the attempt: it runs from the click until the server accepts, and
  // 30 seconds without an answer count as a failure.
  EXPECT_TRUE(state.Timer3.enabled());
  EXPECT_EQ(state.Timer3.interval(), 30000);

  world.telnet.accept();
  EXPECT_FALSE(state.Timer3.enabled());
  EXPECT_EQ(world.telnet.sent, "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n");
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Telnet ON @ aprs.example.net as N0CALL <DblClick to stop>");
  // Acceptance swaps one watch for another: the attempt's limit stops and the check for a silent
  // server starts.
  EXPECT_TRUE(state.TelnetSilenceTimer.enabled());

  serverSends("# logresp N0CALL unverified, server T2TEST\r\nW6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n");
  // The classifier's line still carries its own CR and the log adds CR LF, hence the doubled CR in
  // the expected text.
  EXPECT_EQ(log(),
            "[telnet] # logresp N0CALL unverified, server T2TEST\r\r\n"
            "[telnet] W6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\r\n");
  EXPECT_EQ(state.callsign.text(), "W6YX");
}

// Only the server's "verified" for this login on this connection lets messages out through it.
TEST_F(TelnetTest, TheLoginCountsAsVerifiedOnlyWhenTheServerSaysSoForItOnThisConnection) {
  struct Answer {
    const char* line;
    const char* verified;
    const char* fault;
  };
  // The answers go to one connection in this order, and the accepted one has to be last. Once it
  // is taken the login stays verified, so a rejected line placed after it would no longer find an
  // empty result.
  const Answer answers[] = {
      {"# logresp N0CALL unverified, server T2TEST\r\n", "", "unverified taken for verified"},
      {"# logresp K1ABC verified, server T2TEST\r\n", "", "another login's answer taken"},
      {"N0CALL>APRS:# logresp N0CALL verified\r\n", "", "a packet's text taken for the server's answer"},
      {"# logresp N0CALL verified, server T2TEST\r\n", "N0CALL", "the verified login not taken"},
  };
  connect();
  for (const Answer& a : answers) {
    serverSends(a.line);
    EXPECT_EQ(verifiedTelnetLogin(ctx), a.verified) << a.fault;
  }
  state.stoptelnetconnection.userClick();
  EXPECT_EQ(verifiedTelnetLogin(ctx), "") << "a closed connection";
  // The new connection has received no answer yet, so anything but an empty login here would come
  // from the earlier one.
  connect();
  EXPECT_EQ(verifiedTelnetLogin(ctx), "") << "the last connection's answer kept";
}

TEST_F(TelnetTest, AServersEchoOfTheLoginPutsNoPasswordInTheDebugLog) {
  state.telnetpassword = "s3cret";
  connect();
  serverSends("# user N0CALL pass s3cret vers Pinplot V2.21.0 \r\n");
  EXPECT_EQ(log(), "[telnet] # user N0CALL pass **** vers Pinplot V2.21.0 \r\r\n");
}

TEST_F(TelnetTest, ConnectingWhileConnectedIsRefused) {
  connect();
  state.TelnetActivate.userClick();
  state.telnetsetup.userClick();
  // ASSERT rather than EXPECT, because the lines below index into the list and would read past its
  // end if a box were missing.
  ASSERT_EQ(world.dialogs.shown.size(), 2u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "You must disconnect from your current telnet session before you can reconnect");
  EXPECT_EQ(world.dialogs.shown[1].prompt,
            "You must disconnect from your current telnet session before you can change the address.");
  for (const MessageBox& box : world.dialogs.shown) EXPECT_EQ(box.title, "TELNET ALREADY CONNECTED");
  // Still the one attempt from connect(): the refused click has to leave the live session alone,
  // and the refused setup has to ask no questions.
  EXPECT_EQ(world.telnet.attempts, 1);
  EXPECT_TRUE(world.telnet.isConnected());
  EXPECT_TRUE(world.dialogs.inputPrompts.empty());
}

// The first attempt (the operator's connect command, or a telnet start) that is not answered: with
// reconnecting on it is made again after the first pause, as any other failure is.
TEST_F(TelnetTest, AFirstAttemptThatIsNotAnsweredIsMadeAgainOnlyWithReconnectingOn) {
  const struct {
    bool reconnect;
    const char* status;  // the status line after the time limit
  } cases[] = {
      {true, "Telnet FAILED: No answer from the server 10060. Next attempt in 5 s"},
      {false, "TelnetConnect"},
  };
  for (const auto& c : cases) {
    TelnetRig t;
    // The reconnect switch starts checked, so a single click turns it off; the assertion after it
    // guards that assumption.
    if (!c.reconnect) t.state.telnetreconnect.userClick();
    ASSERT_EQ(t.state.telnetreconnect.checked(), c.reconnect);
    t.state.TelnetActivate.userClick();
    t.after(30, t.state.Timer3);
    EXPECT_FALSE(t.world.telnet.attempting()) << c.reconnect;
    EXPECT_EQ(t.world.sound.beeps, 1) << c.reconnect;
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), "Telnet FAILED @ aprs.example.net") << c.reconnect;
    EXPECT_FALSE(t.state.Timer3.enabled()) << c.reconnect;
    // Without reconnecting, the text written by the connect click remains, since only a planned
    // retry puts the failure on the status line.
    EXPECT_EQ(t.state.PGMmessage.text(), c.status) << c.reconnect;
    // No box in either case. With reconnecting off, an unanswered attempt differs here from a
    // refused one, which is told in a message box.
    EXPECT_TRUE(t.world.dialogs.shown.empty()) << c.reconnect;
    ASSERT_EQ(t.state.TelnetRetryTimer.enabled(), c.reconnect);
    if (!c.reconnect) continue;
    EXPECT_EQ(t.state.TelnetRetryTimer.interval(), 5000);
    t.after(5, t.state.TelnetRetryTimer);
    EXPECT_EQ(t.world.telnet.attempts, 2);
    // Not answered again: the pause doubles, as after a refused or dropped connection.
    t.after(30, t.state.Timer3);
    EXPECT_EQ(t.state.TelnetRetryTimer.interval(), 10000);
    t.after(10, t.state.TelnetRetryTimer);
    t.world.telnet.accept();
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), "Telnet ON @ aprs.example.net as N0CALL <DblClick to stop>");
    EXPECT_EQ(t.startupRuns, 1) << "only the operator's attempt ran the start-up";
  }
}

// How a live connection dies, and what shows it.
struct LossCase {
  // The kill step is a plain function pointer taking the rig, so its lambdas can capture nothing
  // and must act on the rig built for their own case.
  const char* what;
  void (*kill)(TelnetRig&);
  const char* status;  // the status line while the next attempt waits
};

TEST_F(TelnetTest, ADeadConnectionIsShownAsFailedAndMadeAgain) {
  const LossCase cases[] = {
      {"the server ends it", [](TelnetRig& t) { t.world.telnet.closeByPeer(); },
       "Telnet FAILED: The remote host closed the connection 10054. Next attempt in 5 s"},
      {"a socket error", [](TelnetRig& t) { t.world.telnet.fail(kTelnetNetworkDown, "Network unreachable"); },
       "Telnet FAILED: Network unreachable 10050. Next attempt in 5 s"},
      {"a minute of silence",
       [](TelnetRig& t) {
         // Twelve ticks of 5 seconds reach the 60 second limit exactly. Each tick also asserts
         // that the timer still runs, so a connection dropped at the eleventh, after 55 seconds,
         // would fail the test.
         for (int i = 0; i < 12; ++i) t.after(5, t.state.TelnetSilenceTimer);
       },
       "Telnet FAILED: Nothing heard from the server for 60 seconds 10060. Next attempt in 5 s"},
  };
  for (const LossCase& c : cases) {
    TelnetRig t;
    t.connect();
    t.serverSends("# aprsc 2.1.14\r\n");
    c.kill(t);
    EXPECT_FALSE(t.world.telnet.isConnected()) << c.what;
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), "Telnet FAILED @ aprs.example.net") << c.what;
    EXPECT_EQ(t.world.sound.beeps, 1) << c.what;
    EXPECT_FALSE(t.state.TelnetSilenceTimer.enabled()) << c.what;
    EXPECT_EQ(t.state.PGMmessage.text(), c.status) << c.what;
    // With reconnecting on, the loss is told by caption, beep and status line only; a box would
    // wait for an operator while the retry is due.
    EXPECT_TRUE(t.world.dialogs.shown.empty()) << c.what;
    ASSERT_TRUE(t.state.TelnetRetryTimer.enabled()) << c.what;
    EXPECT_EQ(t.state.TelnetRetryTimer.interval(), 5000) << c.what;

    // Emptied so that the comparison after the retry sees the second login alone and not the first
    // one in front of it.
    t.world.telnet.sent.clear();
    t.after(5, t.state.TelnetRetryTimer);
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), kAttempting) << c.what;
    EXPECT_EQ(t.world.telnet.attempts, 2) << c.what;
    t.world.telnet.accept();
    EXPECT_EQ(t.world.telnet.sent, "user N0CALL pass -1 vers Pinplot V2.21.0 \n") << c.what << ": logs in again";
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), "Telnet ON @ aprs.example.net as N0CALL <DblClick to stop>");
    EXPECT_EQ(t.startupRuns, 1) << c.what << ": an automatic attempt does not run the start-up";
  }
}

TEST_F(TelnetTest, SilenceUnderTheLimitOrDataWaitingToBeReadKeepTheConnection) {
  connect();
  // Eleven ticks make 55 seconds, just under the limit. The keepalive then restarts the count:
  // without that, the next eleven would bring the silence to 110 seconds and end the connection.
  for (int i = 0; i < 11; ++i) after(5, state.TelnetSilenceTimer);
  serverSends("# aprsc keepalive\r\n");
  for (int i = 0; i < 11; ++i) after(5, state.TelnetSilenceTimer);
  // Lines that arrived while the intake was paused wait in the socket: the server is alive.
  state.pauseIntake();
  world.telnet.feed("N0CALL>APRS:>waiting\r\n");
  // 120 seconds, twice the limit, with the line still unread. Silence therefore can't be judged by
  // the time of the last line read alone; unread bytes in the socket count as a sign of life.
  for (int i = 0; i < 24; ++i) after(5, state.TelnetSilenceTimer);
  EXPECT_TRUE(world.telnet.isConnected());
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Telnet ON @ aprs.example.net as N0CALL <DblClick to stop>");
}

TEST_F(TelnetTest, PausesBetweenAttemptsDoubleUpToFiveMinutesAndStartAgainAfterALongConnection) {
  connect();
  world.telnet.closeByPeer();
  std::vector<int> pauses;
  for (int i = 0; i < 9; ++i) {
    pauses.push_back(state.TelnetRetryTimer.interval());
    // The interval is in milliseconds and the clock in seconds. Dividing by 1000.0 turns 5000 into
    // 5 and avoids integer division.
    after(pauses.back() / 1000.0, state.TelnetRetryTimer);
    world.telnet.fail(kTelnetConnectionRefused, "Connection refused");
  }
  // The first entry follows the lost connection and the others each follow a refused retry.
  // Doubling 160000 would give 320000, so the cap of 300000 takes over from the seventh pause.
  EXPECT_EQ(pauses, (std::vector<int>{5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));
  // A retried attempt that is not answered is followed by the next one, too.
  after(300, state.TelnetRetryTimer);
  after(30, state.Timer3);
  EXPECT_TRUE(state.TelnetRetryTimer.enabled());
  EXPECT_EQ(state.TelnetRetryTimer.interval(), 300000);
  // A short connection keeps the long pause; one that lived a while starts from 5 s again.
  after(300, state.TelnetRetryTimer);
  world.telnet.accept();
  world.telnet.closeByPeer();
  EXPECT_EQ(state.TelnetRetryTimer.interval(), 300000);
  after(300, state.TelnetRetryTimer);
  world.telnet.accept();
  // The connection has to live for a while before it closes. Closed at once, as just above, it
  // leaves the pause at 300000, so a server that accepts and drops straight away is not called
  // every 5 seconds.
  world.clock.steady += 61;
  world.telnet.closeByPeer();
  EXPECT_EQ(state.TelnetRetryTimer.interval(), 5000);
}

TEST_F(TelnetTest, WithoutAutomaticReconnectAFailureIsToldAsTheConnectionError) {
  // The wrong-state error takes its own path: the number stands in the title, the text is about
  // the settings, and the label says CLOSED. The other errors put description and number in the
  // text and leave the label at FAILED.
  const struct {
    const char* what;
    int number;
    const char* description;
    const char* prompt;
    const char* title;
    const char* caption;
  } cases[] = {
      {"wrong state", kTelnetWrongState, "The operation is not allowed now",
       "Pinplot cannot connect. Check your Server ADDRESS and PORT settings... or try again later.",
       "PINPLOT ERROR NOTICE: 40006", "Telnet connection CLOSED"},
      {"refused", kTelnetConnectionRefused, "Connection refused",
       "Pinplot has detected and error with the attempted Telnet connection.\r\nConnection refused 10061",
       "PINPLOT ERROR NOTICE", "Telnet FAILED @ aprs.example.net"},
      {"host not found", kTelnetHostNotFound, "Host not found",
       "Pinplot has detected and error with the attempted Telnet connection.\r\nHost not found 11001",
       "PINPLOT ERROR NOTICE", "Telnet FAILED @ aprs.example.net"},
  };
  for (const auto& c : cases) {
    TelnetRig t;
    t.state.telnetreconnect.userClick();
    EXPECT_FALSE(t.state.telnetreconnect.checked());
    t.state.TelnetActivate.userClick();
    t.world.telnet.fail(c.number, c.description);
    ASSERT_EQ(t.world.dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(t.world.dialogs.shown[0].prompt, c.prompt) << c.what;
    EXPECT_EQ(t.world.dialogs.shown[0].title, c.title) << c.what;
    EXPECT_EQ(t.state.TelnetActiveLabel.caption(), c.caption) << c.what;
    EXPECT_FALSE(t.state.TelnetRetryTimer.enabled()) << c.what;
    EXPECT_FALSE(t.state.Timer3.enabled()) << c.what;
  }
}

TEST_F(TelnetTest, WithoutAutomaticReconnectAFailureWhileALineIsHandledIsToldOnceTheLineIsDone) {
  state.telnetreconnect.userClick();
  connect();
  bool failed = false;
  bool toldDuringTheLine = false;
  // The hook runs when the program yields, which can happen in the middle of handling a line. The
  // first such moment is used to close the connection, and the flag keeps later yields from
  // closing it again.
  world.pump.onYield = [&] {
    if (!state.lineInProgress || failed) return;
    failed = true;
    world.telnet.closeByPeer();
    // Sampled right after the close, while the line is still in progress. Looking only at the end
    // of the test could not tell a box shown too early from one shown on time.
    toldDuringTheLine = !world.dialogs.shown.empty();
  };
  serverSends("K1AAA>APRS:>one\r\n");
  ASSERT_TRUE(failed);
  EXPECT_FALSE(toldDuringTheLine);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].title, "PINPLOT ERROR NOTICE");
  // The line that was being handled when the connection closed is logged once and whole.
  EXPECT_EQ(log(), "[telnet] K1AAA>APRS:>one\r\r\n");
}

TEST_F(TelnetTest, ClosingByTheOperatorIsFinal) {
  connect();
  state.stoptelnetconnection.userClick();
  EXPECT_FALSE(world.telnet.isConnected());
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Telnet connection CLOSED");
  EXPECT_TRUE(state.openportcmd.visible());
  EXPECT_TRUE(state.closeportcmd.visible());
  // What the socket says after that is of no interest, and nothing is made again.
  events.telnetFailed({kTelnetConnectionAborted, "late"});
  // Both kinds of late report arrive after the operator's close, and neither may bring back the
  // FAILED caption, start a retry or show a box.
  events.telnetClosedByPeer();
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Telnet connection CLOSED");
  EXPECT_FALSE(state.TelnetRetryTimer.enabled());
  EXPECT_TRUE(world.dialogs.shown.empty());

  // The label's double-click closes too, also while an automatic attempt waits.
  connect();
  // A loss by the server leaves a retry waiting with no connection open, so the double-click has
  // to cancel the timer and not just close a socket.
  world.telnet.closeByPeer();
  ASSERT_TRUE(state.TelnetRetryTimer.enabled());
  state.TelnetActiveLabel.userDblClick();
  EXPECT_EQ(state.TelnetActiveLabel.caption(), "Telnet connection CLOSED");
  EXPECT_FALSE(state.TelnetRetryTimer.enabled());
  // Closing during an attempt stops its time limit.
  state.TelnetActivate.userClick();
  state.TelnetActiveLabel.userDblClick();
  EXPECT_FALSE(state.Timer3.enabled());
  EXPECT_FALSE(world.telnet.attempting());
}

// Lines the server sent before the connection died are all classified, in order, once the intake
// is free; the line it broke off is dropped, never joined to the next connection's first line.
TEST_F(TelnetTest, NothingIsLostOrMergedAcrossAReconnect) {
  connect();
  serverSends("K1AAA>APRS:>one\r\n");
  state.pauseIntake();  // the file writer is busy
  // Two whole lines and a fragment arrive while nothing reads them. If the fragment were kept, the
  // next connection's first line would be logged as "K1AAA>APRS:>fo# logresp N0CALL unverified".
  world.telnet.deliver("K1AAA>APRS:>two\r\nK1AAA>APRS:>three\r\nK1AAA>APRS:>fo");
  world.telnet.closeByPeer();
  after(5, state.TelnetRetryTimer);
  world.telnet.accept();
  world.telnet.deliver("# logresp N0CALL unverified\r\n");
  // By now the old connection's lines and the new one's first line are both waiting, so resuming
  // tests their order as well as the dropped fragment.
  state.resumeIntake();
  world.pump.runPending();
  EXPECT_EQ(log(),
            "[telnet] K1AAA>APRS:>one\r\r\n[telnet] K1AAA>APRS:>two\r\r\n[telnet] K1AAA>APRS:>three\r\r\n"
            "[telnet] # logresp N0CALL unverified\r\r\n");
}

TEST_F(TelnetTest, TheReconnectSwitchIsSavedAndStopsAWaitingAttempt) {
  connect();
  world.telnet.closeByPeer();
  ASSERT_TRUE(state.TelnetRetryTimer.enabled());
  // One click has to do two things at once: cancel the attempt that is already waiting and write
  // the new setting to the file.
  state.telnetreconnect.userClick();
  EXPECT_FALSE(state.telnetreconnect.checked());
  EXPECT_FALSE(state.TelnetRetryTimer.enabled());
  EXPECT_NE(world.file("pinplot.cfg").find("\"TELNETRECONNECT\",#FALSE#\r\n"), std::string::npos);
  state.telnetreconnect.userClick();
  EXPECT_NE(world.file("pinplot.cfg").find("\"TELNETRECONNECT\",#TRUE#\r\n"), std::string::npos);
}

// A slot's station changing on a live connection gives the server the whole filter anew, once
// for all the changes a report made and only when it differs from the one the server holds.
TEST_F(TelnetTest, ASlotsNewStationIsSentAsTheWholeFilterOnTheOpenConnection) {
  state.telnetservercommand = "filter r/45/-122/50";
  state.slots[2].CallsignID.setText("KF7ABC-9");
  connect();
  EXPECT_EQ(world.telnet.sent, "user N0CALL pass -1 vers Pinplot V2.21.0 filter r/45/-122/50 b/KF7ABC-9\n");
  // The login line ends with the first LF, so whatever follows it was sent later as a filter
  // command.
  const auto afterLogin = [&] { return world.telnet.sent.substr(world.telnet.sent.find('\n') + 1); };

  state.slots[1].CallsignID.setText("KF7XYZ-7");
  state.slots[3].CallsignID.setText("TEAM/1");
  unitsOf(ctx).setObject(3, true);
  EXPECT_EQ(afterLogin(), "") << "nothing before the report is done";
  world.pump.runPending();
  // Stations are listed in slot order, not in the order they were set: slot 1 comes before slot 2,
  // which was already in the login. Slot 3 is marked as an object and so goes under "o/". The
  // slash in TEAM/1 becomes "|", because a slash separates the names in a filter.
  EXPECT_EQ(afterLogin(), "#filter r/45/-122/50 b/KF7XYZ-7/KF7ABC-9 o/TEAM|1\r\n");

  state.slots[4].CallsignID.setText("CALL ID-4");  // a placeholder: the filter stays
  state.slots[1].CallsignID.setText("kf7xyz-7");   // the same station
  world.pump.runPending();
  // The expected text is the same as before, which shows that neither change caused a second
  // command.
  EXPECT_EQ(afterLogin(), "#filter r/45/-122/50 b/KF7XYZ-7/KF7ABC-9 o/TEAM|1\r\n");

  // The pump is not run after this click: unlike a slot change, the switch sends its filter
  // immediately.
  state.telnetfollowunits.userClick();
  EXPECT_FALSE(state.telnetfollowunits.checked());
  EXPECT_EQ(afterLogin(), "#filter r/45/-122/50 b/KF7XYZ-7/KF7ABC-9 o/TEAM|1\r\n#filter r/45/-122/50\r\n")
      << "switched off: the operator's filter alone, at once";
  EXPECT_NE(world.file("pinplot.cfg").find("\"TELNETFOLLOWUNITS\",#FALSE#\r\n"), std::string::npos);
}

// With no filter of the operator's, the last unit leaving its slot gives the port's own filter
// back ("#filter" with nothing after it is no command to the server); a closed connection is
// sent nothing.
TEST_F(TelnetTest, TheLastUnitLeavingGivesTheServerItsDefaultFilterBack) {
  state.slots[1].CallsignID.setText("KF7ABC-9");
  connect();
  EXPECT_EQ(world.telnet.sent, "user N0CALL pass -1 vers Pinplot V2.21.0 filter b/KF7ABC-9\n");
  state.slots[1].CallsignID.setText("");
  world.pump.runPending();
  EXPECT_EQ(world.telnet.sent,
            "user N0CALL pass -1 vers Pinplot V2.21.0 filter b/KF7ABC-9\n#filter default\r\n");

  // The slot changes after the close, and the sent text must stay exactly as it was, even once the
  // pump has run.
  state.stoptelnetconnection.userClick();
  state.slots[1].CallsignID.setText("KF7XYZ-7");
  world.pump.runPending();
  EXPECT_EQ(world.telnet.sent,
            "user N0CALL pass -1 vers Pinplot V2.21.0 filter b/KF7ABC-9\n#filter default\r\n");
}

TEST_F(TelnetTest, ShortenedTimesApplyToTheTimers) {
  // The silence check ticks at a twelfth of its limit: 1200 ms gives 100 ms, the same ratio as the
  // 5 second ticks against 60 seconds in the tests above. The status line shows a pause under a
  // second as a fraction, 100 ms as "0.1 s".
  setTelnetTiming(ctx, {.connectLimitMs = 2000, .silenceLimitMs = 1200, .firstRetryMs = 100, .lastRetryMs = 400});
  EXPECT_EQ(state.Timer3.interval(), 2000);
  EXPECT_EQ(state.TelnetSilenceTimer.interval(), 100);
  connect();
  world.telnet.closeByPeer();
  EXPECT_EQ(state.TelnetRetryTimer.interval(), 100);
  EXPECT_EQ(state.PGMmessage.text(), "Telnet FAILED: The remote host closed the connection 10054. Next attempt in 0.1 s");
}

// Setup: an empty answer keeps host, port, name and password, and clears the server command.
TEST(TelnetSetup, TakesTheAnswersAndSavesThem) {
  // The cases start from a saved password and filter, so a kept value can be told from a cleared
  // one. The largest TCP port is 65535, so 99999 is turned down like a word would be, and 14580
  // stays while the other answers are still taken.
  const struct {
    const char* what;
    std::vector<std::string> answers;  // host, port, name, password, command
    const char* host;
    int port;
    const char* name;
    const char* password;
    const char* command;
  } cases[] = {
      {"all empty", {"", "", "", "", ""}, "aprs.example.net", 14580, "N0CALL", "old", ""},
      {"all given", {"noam.aprs2.net", "10152", "kd7abc-9", "-1", "filter r/45.5/-122.6/50"}, "noam.aprs2.net",
       10152, "kd7abc-9", "-1", "filter r/45.5/-122.6/50"},
      {"a port past the last TCP port", {"", "99999", "", "", "filter m/50"}, "aprs.example.net", 14580, "N0CALL",
       "old", "filter m/50"},
      {"a port that is no number", {"", "fourteen", "", "", "filter m/50"}, "aprs.example.net", 14580, "N0CALL",
       "old", "filter m/50"},
  };
  for (const auto& c : cases) {
    TelnetRig t;
    t.state.telnetpassword = "old";
    t.state.telnetservercommand = "filter m/50";
    // The answers are handed out in the order of the prompts, so a change in that order would put
    // them into the wrong settings.
    t.world.dialogs.inputAnswers.assign(c.answers.begin(), c.answers.end());
    t.state.telnetsetup.userClick();
    EXPECT_EQ(t.state.telnetremotehost, c.host) << c.what;
    EXPECT_EQ(t.state.telnetremoteport, c.port) << c.what;
    EXPECT_EQ(t.state.telnetlogin, c.name) << c.what;
    EXPECT_EQ(t.state.telnetpassword, c.password) << c.what;
    EXPECT_EQ(t.state.telnetservercommand, c.command) << c.what;
    const std::string file = t.world.file("pinplot.cfg");
    // Text settings are written in quotes and the port as a bare number, so the two are searched
    // for in different forms.
    EXPECT_NE(file.find("\"TELNETADDRESS\",\"" + std::string(c.host) + "\""), std::string::npos) << c.what;
    EXPECT_NE(file.find("\"TELNETPORT\"," + std::to_string(c.port)), std::string::npos) << c.what;
    EXPECT_NE(file.find("\"TELNETSERVERCOMMAND\",\"" + std::string(c.command) + "\""), std::string::npos) << c.what;
  }
}

TEST_F(TelnetTest, SetupPromptsNameTheExampleAndInformationHosts) {
  state.telnetsetup.userClick();
  // The five questions are asked even though no answers were queued; the count is asserted first
  // because the checks below index the list.
  ASSERT_EQ(world.dialogs.inputPrompts.size(), 5u);
  EXPECT_EQ(world.dialogs.inputPrompts[0],
            "Enter telnet server internet URL address.\r\nExample: rotate.aprs2.net\r\nINFO: www.aprs2.net");
  EXPECT_EQ(world.dialogs.inputPrompts[1],
            "Enter server telnet PORT NUMBER.\r\nrotate.aprs2.net  (port 14580) is aprs filter port\r\nINFO: "
            "www.aprs2.net");
  EXPECT_EQ(world.dialogs.inputPrompts[2],
            "Enter the login NAME you want to provide the server. (Usually a callsign)");
  EXPECT_EQ(world.dialogs.inputPrompts[3],
            "Enter the login PASSWORD you want to provide the server.  -1  is read only password\r\n"
            "-1 means receive-only: the server sends you its lines but passes on nothing you send.");
  EXPECT_EQ(world.dialogs.inputPrompts[4],
            "Enter the telnet server commands IE:filters if needed.\r\nfilter a/65.0000/-175.0000/41.0000/-104.0333");
}

TEST_F(TelnetTest, SetupTitleNamesThisMachinesAddress) {
  std::vector<std::string> titles;
  // Notes the title and the default offered with each question, then passes the call on so that
  // the answers come from the usual fake. The vector is reached through a pointer because a local
  // class can't use the enclosing function's local variables.
  struct Recording : testing::FakeDialogs {
    std::vector<std::string>* titles = nullptr;
    std::string input(const std::string& p, const std::string& title, const std::string& d) override {
      titles->push_back(title + " [" + d + "]");
      return FakeDialogs::input(p, title, d);
    }
  } recording;
  recording.titles = &titles;
  world.platform.use(recording);
  state.telnetsetup.userClick();
  // The recorder is a local and dies at the end of this test, before the rig does, so the world's
  // own dialogs are put back first.
  world.platform.use(world.dialogs);
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[0], "TELNET SETUP. Local machine IP: 192.0.2.7 [aprs.example.net]");
  EXPECT_EQ(titles[1], "TELNET SETUP [14580]");
  EXPECT_EQ(titles[2], "TELNET SETUP [N0CALL]");
  // The brackets hold the offered default. They are empty here because the rig sets no password.
  EXPECT_EQ(titles[3], "TELNET SETUP []");
}

}  // namespace
}  // namespace pinplot
