// Messages through the intake, the book and the sources on the fake platform with a fixed clock:
// what reaches the operator, what is acknowledged, and above all that nothing is transmitted
// without the callsign and the source's switch.
#include "messaging/messaging.h"

#include <gtest/gtest.h>

#include "intake/ax25_monitor.h"
#include "intake/line_intake.h"
#include "intake/telnet_client.h"
#include "intake/telnet_session.h"
#include "messaging/message_events.h"
#include "messaging/message_numbers.h"
#include "common/memos.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/journal.h"

namespace pinplot {
namespace {

using testing::TestWorld;
using testing::WorldTest;

// Runs messaging from end to end: lines heard go through the intake into the message book, and
// what comes out is seen as events, journal entries and bytes written to the fake sources. The
// fixture installs the unit fields and messaging, sets a callsign and the KISS switch, and opens
// the KISS connection, so a test starts able to transmit. Time stands still until a test moves the
// clock, and retries happen only when the timer's handler is called. Reading the sent frames also
// empties the list, so a later check sees only what is new.
class MessagingTest : public WorldTest {
 protected:
  MessagingTest() {
    installUnitFields(ctx);  // the slot row's unread mark is drawn from the units
    installMessaging(ctx);
    subscribeMessages(ctx, [this](const MessageEvent& e) { events.push_back(e); });
    watchJournal(ctx, [this](std::string_view what, std::string_view text) {
      if (what == "message") journal.emplace_back(text);
    });
    state.mycall = "N0CALL-7";
    state.txkiss = true;
    world.kiss.connect("localhost", 8001);
    world.kiss.accept();
  }
  // The watcher writes to the journal member, which is destroyed before the base class, so it is
  // taken off first.
  ~MessagingTest() override { watchJournal(ctx, nullptr); }

  void hear(const std::string& line, LineSource source = LineSource::Kiss) { handOverLine(ctx, line + "\r", source); }

  // The monitor lines of the KISS frames written since the last call.
  std::vector<std::string> framesSent() {
    std::vector<std::string> lines;
    for (const std::string& frame : world.kiss.written) {
      EXPECT_EQ(frame.substr(0, 2), std::string("\xC0\x00", 2)) << "a KISS data frame on channel 0";
      EXPECT_EQ(frame.back(), '\xC0');
      std::string line;
      // Two bytes at the front, the frame mark and the command byte, and one mark at the end are
      // cut off, hence size - 3; the rest is the AX.25 frame.
      EXPECT_EQ(ax25ToMonitorLine(frame.substr(2, frame.size() - 3), line), Ax25Skip::None);
      lines.push_back(line);
    }
    world.kiss.written.clear();
    return lines;
  }

  void loginVerified(const std::string& call) {
    state.telnetlogin = call;
    world.telnet.connect("aprs.example.net", 14580);
    world.telnet.accept();
    // The session is put straight into the connected phase, so that the response line below is all
    // that is needed to make the login verified.
    telnetSession(ctx).phase = TelnetSession::Phase::Connected;
    readLoginResponse(ctx, "# logresp " + call + " verified, server T2TEST\r");
  }

  void tick(std::int64_t seconds) {
    world.clock.advanceSeconds(seconds);
    // Moving the fake clock does not fire the timer, so its handler is called by hand, after the
    // clock so that it sees the new time.
    MessageRetryTimer_Timer(ctx);
  }

  std::vector<MessageEvent> events;
  std::vector<std::string> journal;
};

TEST_F(MessagingTest, AMessageToThisStationIsShownSoundedAndAcknowledged) {
  unitsOf(ctx).setCallsign(1, "KF7ABC-9");
  const int beeps = world.sound.beeps;
  hear("KF7ABC-9>APRS,WIDE1-1::N0CALL-7 :need water{12");
  // The ack goes to the sender along our own path, not the one the message came by, with KF7ABC-9
  // padded to nine characters.
  EXPECT_EQ(framesSent(), std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :ack12"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, MessageEventKind::Received);
  EXPECT_EQ(events[0].from, "KF7ABC-9");
  EXPECT_EQ(events[0].text, "need water");
  EXPECT_EQ(events[0].slot, 1);
  EXPECT_EQ(state.PGMmessage.text(), "Message from KF7ABC-9 to N0CALL-7: need water");
  EXPECT_GT(world.sound.beeps, beeps);
  ASSERT_EQ(world.notifier.shown.size(), 1u);
  EXPECT_EQ(world.notifier.shown[0].summary, "Message from KF7ABC-9");
  EXPECT_EQ(journal, std::vector<std::string>{"in KF7ABC-9 > N0CALL-7 {12} need water"});
  EXPECT_EQ(unitsOf(ctx)[1].unreadMessages, 1);
  EXPECT_EQ(state.slots[1].LabelCallidLetter.caption(), "A*") << "the unread mark on the slot row";

  // Past the 30 s between acks but well inside the half hour for copies, so this one is
  // acknowledged and not shown.
  world.clock.advanceSeconds(40);
  hear("KF7ABC-9>APRS,WIDE2-1::N0CALL-7 :need water{12");
  EXPECT_EQ(framesSent().size(), 1u) << "every copy acknowledged (after 30 s)";
  EXPECT_EQ(events.size(), 1u) << "a copy shown once";
  EXPECT_EQ(conversation(ctx, 1).size(), 1u);

  markConversationRead(ctx, 1);
  EXPECT_EQ(unitsOf(ctx)[1].unreadMessages, 0);
  EXPECT_EQ(state.slots[1].LabelCallidLetter.caption(), "A-");
}

TEST_F(MessagingTest, KeepsWhatIsForATacticalNameEveryoneOrABulletinButAcksOnlyItsOwn) {
  unitsOf(ctx).setCallsign(3, "K7XYZ-9");
  unitsOf(ctx).setTactical(3, "MEDIC1");
  // Both callsigns count as this station's own, and the first is the one transmitted with: the
  // message to N0CALL-9 is acknowledged as N0CALL-7.
  state.mycall = "N0CALL-7 N0CALL-9";
  hear("W1AW>APRS::MEDIC1   :go to sector 4{7");
  hear("W1AW>APRS::QST      :net at 1900");
  hear("W1AW>APRS::BLN1     :road closed");
  hear("W1AW>APRS::N0CALL-9 :other ssid{8");
  hear("W1AW>APRS::K1ABC    :not for us{9");
  // Four of the five lines are kept; the one for K1ABC is dropped. The message to MEDIC1 carries
  // the number 7 but gets no ack, because a tactical name is not one of our callsigns.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].slot, 3) << "a message to a unit's tactical name belongs to its conversation";
  EXPECT_EQ(framesSent(), std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::W1AW     :ack8"});
}

TEST_F(MessagingTest, RetriesOnTheClockUntilTheAckComesAndTheAckIsLoggedAndJournalled) {
  state.debuglog.setVisible(true);
  unitsOf(ctx).setCallsign(2, "KF7ABC-9");
  EXPECT_EQ(sendMessage(ctx, "kf7abc-9", "return to base"), "");
  EXPECT_EQ(framesSent(), std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :return to base{01}"});
  EXPECT_EQ(unitsOf(ctx)[2].pendingMessages, 1);
  EXPECT_NE(world.file("pinplot.log").find("[kiss] transmitted: N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :return"),
            std::string::npos)
      << "our own transmission in the debug log";
  // 29 s and then 1 s test both sides of the first retry, due at exactly 30 s.
  tick(29);
  EXPECT_TRUE(framesSent().empty()) << "a retry inside the 30 s duplicate window";
  tick(1);
  EXPECT_EQ(framesSent().size(), 1u);
  hear("KF7ABC-9>APRS::N0CALL-7 :ack01");
  EXPECT_EQ(conversation(ctx, 2).back().state, OutState::Acknowledged);
  EXPECT_EQ(unitsOf(ctx)[2].pendingMessages, 0);
  // The third sending would have been due at 90 s, which this tick reaches exactly; the next one
  // passes the longest pause as well.
  tick(60);
  tick(600);
  EXPECT_TRUE(framesSent().empty()) << "retries after the ack";
  EXPECT_FALSE(state.MessageRetryTimer.enabled());
  // The message went out twice but is journalled as out once; a retry adds no entry.
  EXPECT_EQ(journal, (std::vector<std::string>{"out N0CALL-7 > KF7ABC-9 {01} return to base", "acked KF7ABC-9 {01}"}));
  EXPECT_EQ(lastMessageSummary(ctx, 2), "to KF7ABC-9: return to base (acknowledged)");
}

TEST_F(MessagingTest, AReplyAckEndsOursAndOurNextOneCarriesTheirNumber) {
  sendMessage(ctx, "KF7ABC-9", "status?");
  // 4D is the number of their message and the 01 after the brace acknowledges ours, so this one
  // line both ends the retries and calls for an ack.
  hear("KF7ABC-9>APRS::N0CALL-7 :all well{4D}01");
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Acknowledged);
  sendMessage(ctx, "KF7ABC-9", "thanks");
  const std::vector<std::string> sent = framesSent();
  ASSERT_EQ(sent.size(), 3u);  // status?, the ack of 4D, thanks
  EXPECT_EQ(sent[1], "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :ack4D");
  EXPECT_EQ(sent[2], "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :thanks{02}4D");
  std::vector<std::string> texts;
  // No unit was given this callsign, so the lines are found under slot 0.
  for (const ConversationLine& line : conversation(ctx, 0)) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"status?", "all well", "thanks"})) << "in the order they happened";
}

TEST_F(MessagingTest, ARejectEndsOursAndOnlyTheAddresseesAnswerCounts) {
  sendMessage(ctx, "KF7ABC-9", "are you there");
  // Three rejects of the same number differ only in sender and addressee; the third, from the
  // station we wrote to and to the callsign we use, is the one that counts.
  hear("W1AW>APRS::N0CALL-7 :rej01");
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Sent) << "another station's reject taken";
  hear("KF7ABC-9>APRS::N0CALL-9 :rej01");
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Sent) << "a reject to another callsign taken";
  hear("KF7ABC-9>APRS::N0CALL-7 :rej01");
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Rejected);
  EXPECT_EQ(journal.back(), "rejected KF7ABC-9 {01}");
  EXPECT_EQ(events.back().kind, MessageEventKind::Rejected);
}

TEST_F(MessagingTest, TimesOutAfterThirtyMinutesAndTheOperatorMaySendAgainOrCancel) {
  sendMessage(ctx, "KF7ABC-9", "one");
  sendMessage(ctx, "KF7ABC-9", "two");
  EXPECT_EQ(framesSent().size(), 1u) << "one line in flight per addressee";
  // The sending times are all multiples of 30, so steps of 10 s meet each one exactly, and 180
  // steps end on the 1800 s limit.
  for (int s = 0; s < 1800; s += 10) tick(10);
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::TimedOut);
  // The second message has no entry before this one: it is journalled when it first goes out, not
  // when it is queued.
  EXPECT_EQ(journal[1], "timed out KF7ABC-9 {01} one");
  const std::vector<std::string> sent = framesSent();
  // The first sending of one was already taken by the check above. The second message leaves in
  // the same tick that times out the first, because the addressee is then free.
  ASSERT_EQ(sent.size(), 7u);  // six retries of one, then two
  EXPECT_EQ(sent.back(), "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :two{02}");
  const int two = messageBook(ctx).outbox()[1].id;
  cancelMessage(ctx, two);
  tick(600);
  EXPECT_TRUE(framesSent().empty());
  EXPECT_EQ(events.back().kind, MessageEventKind::Cancelled);
  sendAgainNow(ctx, messageBook(ctx).outbox()[0].id);
  EXPECT_EQ(framesSent().size(), 1u) << "a timed-out message sent again at once";
}

TEST_F(MessagingTest, NumbersAreKeptInTheFolderAndALongTextGoesInParts) {
  // The file holds the last number handed out, so ZY leads to ZZ and then to 01, and 01 is what
  // the file holds afterwards.
  world.writeFile(kMessageNumberFileName, "ZY\r\n");
  sendMessage(ctx, "KF7ABC-9", "Team 2 return to base at once, bring the radios and the generator, fuel is low");
  EXPECT_EQ(world.file(kMessageNumberFileName), "01\r\n");
  ASSERT_EQ(messageBook(ctx).outbox().size(), 2u);
  EXPECT_EQ(messageBook(ctx).outbox()[0].number, "ZZ");
  EXPECT_EQ(messageBook(ctx).outbox()[1].number, "01") << "the wrap";
  EXPECT_EQ(framesSent().size(), 1u) << "the second part waits for the first's ack";
}

TEST_F(MessagingTest, ARestartKeepsTheConversationsAndGoesOnWithTheRetries) {
  unitsOf(ctx).setCallsign(2, "KF7ABC-9");
  hear("KF7ABC-9>APRS::N0CALL-7 :need water{12");
  sendMessage(ctx, "KF7ABC-9", "on our way");
  framesSent();
  tick(10);

  // The new state and memos start empty while the platform and the folder are shared, so what the
  // restarted program knows of the conversation must come from the files.
  MainWindowState again;
  Memos memos;
  Context restarted{again, world.platform, world.dir, world.errors, memos};
  installUnitFields(restarted);
  installMessaging(restarted);
  again.mycall = "N0CALL-7";
  again.txkiss = true;
  unitsOf(restarted).setCallsign(2, "KF7ABC-9");
  std::vector<std::string> texts;
  for (const ConversationLine& line : conversation(restarted, 2)) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"need water", "on our way"}));
  EXPECT_EQ(unitsOf(restarted)[2].unreadMessages, 1);
  EXPECT_EQ(again.slots[2].LabelCallidLetter.caption(), "B*");
  EXPECT_TRUE(again.MessageRetryTimer.enabled()) << "the pending message's retries stopped";
  // The message was sent 10 s before the restart; 19 s more make 29, one short of the first retry,
  // which shows that the retry time was kept and not started anew.
  world.clock.advanceSeconds(19);
  MessageRetryTimer_Timer(restarted);
  EXPECT_TRUE(framesSent().empty()) << "retried before its time";
  world.clock.advanceSeconds(1);
  MessageRetryTimer_Timer(restarted);
  // The 12 after the brace is the number of the message heard before the restart, so the number to
  // acknowledge is kept too.
  EXPECT_EQ(framesSent(), std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :on our way{01}12"});
  sendMessage(restarted, "K7XYZ", "next");
  EXPECT_EQ(messageBook(restarted).outbox().back().number, "02") << "a number reused";
  // The line is handed over directly because hear would give it to the first context, not the
  // restarted one.
  handOverLine(restarted, "KF7ABC-9>APRS::N0CALL-7 :ack01\r", LineSource::Kiss);
  EXPECT_EQ(messageBook(restarted).outbox()[0].state, OutState::Acknowledged);
}

TEST_F(MessagingTest, ToEveryTrackedUnitOneMessageEach) {
  Units& units = unitsOf(ctx);
  units.setCallsign(1, "KF7ABC-9");
  units.setTracked(1, true);
  units.setCallsign(2, "K7XYZ-9");
  units.setTracked(2, true);
  units.setCallsign(3, "W1AW");  // not tracked
  EXPECT_EQ(sendToAllUnits(ctx, "net closing"), "");
  // Each unit gets its own message and number, so that each can acknowledge by itself. Both go at
  // once, since the limit of one line in flight is per addressee.
  EXPECT_EQ(framesSent(), (std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :net closing{01}",
                                                    "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::K7XYZ-9  :net closing{02}"}));
  EXPECT_TRUE(events.at(0).toAllUnits);
}

TEST_F(MessagingTest, AMessageInsideAThirdPartyPacketIsReadWhole) {
  const std::string text(60, 'w');
  // The part after the closing bracket is a whole packet of its own with a second header. The ack
  // must go to KF7ABC-9, named there, and not to W6YX, which only passed it on.
  hear("W6YX>APRS,WIDE2-1:}KF7ABC-9>APRS,TCPIP,W6YX*::N0CALL-7 :" + text + "{5");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].from, "KF7ABC-9") << "the sender inside, not the IGate";
  EXPECT_EQ(events[0].text, text);
  EXPECT_EQ(framesSent(), std::vector<std::string>{"N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :ack5"});
}

// Each row sets up a station and its sources, then asks for a message and hears one to ack.
struct SourceCase {
  const char* mycall;
  // Three groups follow: the operator's switches, which sources are open or verified, and which of
  // them must have transmitted.
  bool txkiss, txtnc, txaprsis;
  bool kissUp, textTncUp, verified;
  bool kissSends, tncSends, aprsIsSends;
  const char* fault;
};

// A source must have both its switch and its connection. In the third row KISS is switched on but
// not connected, and the other two, though up, must not take its place.
const SourceCase kSourceCases[] = {
    {"", true, true, true, true, true, true, false, false, false, "transmitted without a callsign"},
    {"N0CALL-7", false, false, false, true, true, true, false, false, false, "transmitted with every switch off"},
    {"N0CALL-7", true, false, false, false, true, true, false, false, false, "KISS switch given to another source"},
    {"N0CALL-7", false, true, false, true, true, true, false, true, false, "the text TNC's switch ignored"},
    {"N0CALL-7", false, false, true, true, true, false, false, false, false, "APRS-IS without a verified login"},
    {"N0CALL-7", false, false, true, true, true, true, false, false, true, "APRS-IS with a verified login"},
    {"N0CALL-7", true, false, true, true, false, true, true, false, true, "two sources at once"},
};

TEST_F(MessagingTest, NothingIsTransmittedWithoutTheCallsignAndTheSourcesSwitch) {
  for (const SourceCase& c : kSourceCases) {
    // A new world for each row keeps queued messages, acks and written bytes of one row out of the
    // next.
    TestWorld fresh;
    Context& f = fresh.ctx;
    installMessaging(f);
    fresh.state.mycall = c.mycall;
    fresh.state.txkiss = c.txkiss;
    fresh.state.txtnc = c.txtnc;
    fresh.state.txaprsis = c.txaprsis;
    if (c.kissUp) {
      fresh.kiss.connect("localhost", 8001);
      fresh.kiss.accept();
    }
    if (c.textTncUp) fresh.serial.open(1, "9600,n,8,1");
    fresh.state.telnetlogin = "N0CALL-7";
    fresh.telnet.connect("aprs.example.net", 14580);
    fresh.telnet.accept();
    telnetSession(f).phase = TelnetSession::Phase::Connected;
    readLoginResponse(f, c.verified ? "# logresp N0CALL-7 verified, server T2\r" : "# logresp N0CALL-7 unverified, server T2\r");
    sendMessage(f, "KF7ABC-9", "hello");
    // The text is taken now, because the message heard next may replace it.
    const std::string said = fresh.state.PGMmessage.text();
    // A numbered message tests the ack path as well as the sending path, and the hour that follows
    // gives the timer its chance to transmit something it should not.
    handOverLine(f, "KF7ABC-9>APRS::N0CALL-7 :hi{3\r", LineSource::Kiss);
    fresh.clock.advanceSeconds(3600);
    MessageRetryTimer_Timer(f);
    EXPECT_EQ(!fresh.kiss.written.empty(), c.kissSends) << c.fault;
    EXPECT_EQ(!fresh.serial.written.empty(), c.tncSends) << c.fault;
    // The server connection can also carry filter commands, so a packet of ours is recognised by
    // its destination APZPNP, not by whether anything was sent.
    EXPECT_EQ(fresh.telnet.sent.find("APZPNP") != std::string::npos, c.aprsIsSends) << c.fault;
    if (!c.kissSends && !c.tncSends && !c.aprsIsSends) {
      EXPECT_TRUE(said.find("Not sent: no callsign") != std::string::npos || said.find(" queued: ") != std::string::npos)
          << c.fault << ": the operator is told why (" << said << ")";
    }
  }
}

TEST_F(MessagingTest, TheTextTncGetsTheCommandSequenceAndAprsIsTheServerLine) {
  state.txkiss = false;
  state.txtnc = true;
  state.txaprsis = true;
  world.serial.open(1, "9600,n,8,1");
  loginVerified("N0CALL-7");
  sendMessage(ctx, "KF7ABC-9", "hello");
  // Control-C brings the TNC to command mode, MYCALL and UNPROTO set the callsign and path, CONV
  // starts converse mode, and the last Control-C leaves it, so that later commands are not sent as
  // text.
  EXPECT_EQ(world.serial.written, "\x03MYCALL N0CALL-7\rUNPROTO APZPNP VIA WIDE1-1,WIDE2-1\rCONV\r"
                                  ":KF7ABC-9 :hello{01}\r\x03")
      << "the information field typed in converse mode";
  EXPECT_EQ(world.telnet.sent, "N0CALL-7>APZPNP,TCPIP*::KF7ABC-9 :hello{01}\r\n");
  // One radio source among those used is enough for Sent; via names both.
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Sent);
  EXPECT_EQ(messageBook(ctx).outbox()[0].via, "text TNC, APRS-IS");
  state.txpath.clear();
  // In the template a bar separates the steps, ^C stands for Control-C, sent without a CR, %D for
  // the destination, %V for the path with its VIA and %L for the message line. With no path %V
  // vanishes whole, leaving UNPROTO APZPNP.
  state.txtnccommands = "^C|UNPROTO %D%V|K|%L|^C";
  world.serial.written.clear();
  sendMessage(ctx, "K7XYZ", "direct");
  EXPECT_EQ(world.serial.written, "\x03UNPROTO APZPNP\rK\r:K7XYZ    :direct{02}\r\x03");
}

TEST_F(MessagingTest, AKissTncOnTheComPortGetsTheSameFrameAsOneOverTcp) {
  world.kiss.close();
  // This switch makes the COM port carry KISS frames in place of the text commands.
  state.comportkiss.setChecked(true);
  world.serial.open(1, "9600,n,8,1");
  sendMessage(ctx, "KF7ABC-9", "hello");
  std::string line;
  // Guards the subtraction below: with fewer than three bytes the unsigned size would wrap round.
  ASSERT_GT(world.serial.written.size(), 3u);
  EXPECT_EQ(world.serial.written.substr(0, 2), std::string("\xC0\x00", 2));
  ASSERT_EQ(ax25ToMonitorLine(world.serial.written.substr(2, world.serial.written.size() - 3), line), Ax25Skip::None);
  EXPECT_EQ(line, "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :hello{01}");
  EXPECT_EQ(messageBook(ctx).outbox()[0].via, "KISS serial");
}

TEST_F(MessagingTest, AprsIsAloneIsShownAsSentToAprsIsUntilOurPacketIsHeardOnTheAir) {
  state.txkiss = false;
  state.txaprsis = true;
  loginVerified("N0CALL-7");
  sendMessage(ctx, "KF7ABC-9", "via the internet");
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::SentToAprsIs);
  // The same packet proves nothing when it comes over the server connection. Heard over KISS
  // inside a gateway's packet, as below, it shows that the message did go out by radio.
  hear("N0CALL-7>APZPNP,TCPIP,W6YX*::KF7ABC-9 :via the internet{01}", LineSource::Telnet);
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::SentToAprsIs) << "heard back from the server only";
  hear("W6YX>APRS,WIDE2-1:}N0CALL-7>APZPNP,TCPIP,W6YX*::KF7ABC-9 :via the internet{01}", LineSource::Kiss);
  EXPECT_EQ(messageBook(ctx).outbox()[0].state, OutState::Sent);
  telnetSession(ctx).phase = TelnetSession::Phase::Idle;
  world.telnet.close();
  EXPECT_EQ(verifiedTelnetLogin(ctx), "") << "a closed connection is no verified login";
}

// Input no sender should be able to turn into a crash, a message shown twice, or a transmission.
struct BadLine {
  std::string line;
  int shown;
  int acks;
  const char* fault;
};

TEST_F(MessagingTest, BadInputGivesASkipOrAMessageAndNoUnaskedTransmission) {
  // The acks counted are KISS frames although the lines arrive over telnet, so an ack is not tied
  // to the source of the message. The NUL row gives its length, 35, because the literal would
  // otherwise end at the NUL. The odd sender's message is shown, but its number 4 is not answered,
  // since no valid callsign could be addressed.
  std::vector<BadLine> lines = {
      {"KF7ABC-9>APRS::" + std::string(0, 'N') + ":empty addressee{1", 0, 0, "an empty addressee read"},
      {"KF7ABC-9>APRS::" + std::string(20, 'N') + ":long addressee{1", 0, 0, "a 20-character addressee read"},
      {"KF7ABC-9>APRS::N0CALL-7 :no number", 1, 0, "a message without a number acked"},
      {"KF7ABC-9>APRS::N0CALL-7 :six{123456", 1, 0, "a six-character number acked"},
      {"KF7ABC-9>APRS::N0CALL-7 :ack", 0, 0, "an ack without a number"},
      {"KF7ABC-9>APRS::N0CALL-7 :ack99", 0, 0, "an ack of a number never sent"},
      {"KF7ABC-9>APRS::N0CALL-7 :" + std::string(1024, 'x') + "{2", 1, 1, "a 1 KB text"},
      {std::string("KF7ABC-9>APRS::N0CALL-7 :nul\0and\xFF{3", 35), 1, 1, "NUL and 8-bit bytes"},
      {"K<F>7;rm>APRS::N0CALL-7 :odd sender{4", 1, 0, "an ack to a sender no callsign can be"},
      {"KF7ABC-9>APRS::N0CALL-7 :{", 1, 0, "a lone brace"},
      {"KF7ABC-9>APRS:::::::::::", 0, 0, "colons only"},
  };
  int shown = 0;
  for (const BadLine& b : lines) {
    const std::size_t before = events.size();
    hear(b.line, LineSource::Telnet);
    EXPECT_EQ(static_cast<int>(events.size() - before), b.shown) << b.fault;
    EXPECT_EQ(static_cast<int>(framesSent().size()), b.acks) << b.fault;
    shown += b.shown;
  }
  // The inbox must agree with the events: the six lines shown are kept and the refused ones leave
  // nothing behind.
  EXPECT_EQ(static_cast<int>(messageBook(ctx).inbox().size()), shown);
  EXPECT_TRUE(messageBook(ctx).outbox().empty());
}

TEST_F(MessagingTest, AReplayOfRecordedLinesShowsMessagesButAnswersNobody) {
  hear("KF7ABC-9>APRS::N0CALL-7 :recorded{1", LineSource::Import);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(framesSent().empty());
  // A line classified again for display gives no event at all, whereas an imported one is shown
  // but not acknowledged.
  hear("KF7ABC-9>APRS::N0CALL-7 :again{2", LineSource::Shown);
  EXPECT_EQ(events.size(), 1u) << "the shown line classified again on a double-click";
}

TEST_F(MessagingTest, MyStationAsksForTheCallsignThePathAndTheSwitches) {
  struct Answers {
    std::vector<std::string> typed;
    const char* mycall;
    const char* path;
    bool kiss, tnc, aprsis;
    const char* fault;
  };
  // The rows run on one state, so a row starts from what the one before left. Each answer is
  // judged by itself: in the third row the SSID 16 and the path with an empty hop are refused and
  // the old values stay, while TNC is still taken.
  const Answers cases[] = {
      {{"n0call-7 n0call-9", "WIDE2-1", "KISS APRSIS"}, "N0CALL-7 N0CALL-9", "WIDE2-1", true, false, true, "the answers"},
      {{"", "", ""}, "N0CALL-7 N0CALL-9", "WIDE2-1", true, false, true, "blank answers change something"},
      {{"N0CALL-16", "WIDE1-1,,X", "TNC"}, "N0CALL-7 N0CALL-9", "WIDE2-1", false, true, false, "bad answers taken"},
      {{"NONE", "DIRECT", "NONE"}, "", "", false, false, false, "NONE and DIRECT"},
  };
  loginVerified("N0CALL-7");
  for (const Answers& a : cases) {
    // The three answers are queued in the order in which the questions are asked: callsign, path,
    // switches.
    for (const std::string& t : a.typed) world.dialogs.inputAnswers.push_back(t);
    mystationmenu_Click(ctx);
    EXPECT_EQ(state.mycall, a.mycall) << a.fault;
    EXPECT_EQ(state.txpath, a.path) << a.fault;
    EXPECT_EQ(state.txkiss, a.kiss) << a.fault;
    EXPECT_EQ(state.txtnc, a.tnc) << a.fault;
    EXPECT_EQ(state.txaprsis, a.aprsis) << a.fault;
  }
  EXPECT_EQ(state.PGMmessage.text(), "My Station: no callsign, so nothing is transmitted");
  // The login covers N0CALL-7, so only N0CALL-9 needs a filter. The middle rows leave the
  // callsigns as they are and send nothing; NONE in the last row brings back the default filter.
  EXPECT_EQ(world.telnet.sent, "#filter g/N0CALL-9\r\n#filter default\r\n")
      << "the server asked for the other callsign's messages, then no longer";
}

}  // namespace
}  // namespace pinplot
