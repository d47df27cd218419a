/*
 * Takes one connection to an APRS-IS server from Idle through Connecting to Connected, with the
 * phase and related facts kept in TelnetSession. An attempt runs through attemptConnection and
 * telnetconnect, which ends the old connection, starts Timer3 and then connects. Either
 * Winsock1_Connect follows, sending the login line and starting the silence check, or Timer3_Timer
 * gives up and may schedule a retry. The handlers test the phase first, because an event can
 * arrive after its attempt has ended. While connected, changes to the units or the menu lead to
 * sendFilterIfChanged, which compares the wanted filter with the one last sent.
 */
#include "intake/telnet_client.h"

#include "tracking/units.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/procedure_markers.h"
#include "common/error.h"
#include "common/text.h"
#include "intake/aprs_is_filter.h"
#include "intake/line_intake.h"
#include "intake/sent_text.h"
#include "intake/telnet_session.h"
#include "platform/clock.h"
#include "platform/device_listener.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/sound.h"
#include "platform/telnet_socket.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

// A version part as the login line writes it: a 0 major or minor number is written as nothing.
std::string versionPart(std::string_view part, bool zeroAsNothing) {
  // An empty part passes the zero test too, as it holds no character other than '0'. So "0" and
  // "00" become nothing, while "10" stays because of its 1.
  const std::string text = trimBlanks(part);
  if (zeroAsNothing && text.find_first_not_of('0') == std::string::npos) return "";
  return text;
}

void stopWatching(MainWindowState& s) {
  s.Timer3.setEnabled(false);
  s.TelnetSilenceTimer.setEnabled(false);
  s.TelnetRetryTimer.setEnabled(false);
}

void tellAlreadyConnected(Context& ctx, const char* prompt) {
  ctx.platform.dialogs().message(
      {.prompt = prompt, .buttons = MessageButtons::Ok, .title = "TELNET ALREADY CONNECTED"});
}

// endConnection leaves the timers alone, so they are stopped here as well; otherwise a waiting
// retry would reopen what the operator has just closed.
void closeByOperator(Context& ctx) {
  MainWindowState& s = ctx.state;
  endConnection(ctx);
  stopWatching(s);
  s.TelnetActiveLabel.setCaption(kClosedCaption);
  s.closeportcmd.setVisible(true);
  s.openportcmd.setVisible(true);
}

}  // namespace

TelnetSession& telnetSession(Context& ctx) { return ctx.memos.of<TelnetSession>(); }

// The floor of 10 ms keeps a very short limit from giving an interval near zero: a limit of 60 ms
// gives 60 / 12 = 5, raised to 10.
void setTelnetTiming(Context& ctx, const TelnetTiming& timing) {
  telnetSession(ctx).timing = timing;
  ctx.state.Timer3.setInterval(timing.connectLimitMs);
  // The silence is looked at a dozen times within its limit (every 5 s for the real minute).
  ctx.state.TelnetSilenceTimer.setInterval(std::max(timing.silenceLimitMs / 12, 10));
}

const TelnetTiming& currentTelnetTiming(Context& ctx) { return telnetSession(ctx).timing; }

std::string telnetVersionText(std::string_view version) {
  // For "2.21.0" the dots are at 1 and 4, giving "2", "21" and "0". For "0.9" there is no second
  // dot: the minor's length comes out huge, substr cuts it at the end of the text, and the result
  // is "V.9.".
  const std::size_t first = version.find('.');
  const std::size_t second = first == std::string_view::npos ? first : version.find('.', first + 1);
  const std::string_view major = version.substr(0, first);
  const std::string_view minor =
      first == std::string_view::npos ? std::string_view() : version.substr(first + 1, second - first - 1);
  const std::string_view revision = second == std::string_view::npos ? std::string_view() : version.substr(second + 1);
  return "V" + versionPart(major, true) + "." + versionPart(minor, true) + "." + versionPart(revision, false);
}

// Servers read an empty password word wrongly or refuse the login; -1 is their receive-only login.
std::string telnetLoginPassword(const MainWindowState& s) {
  return s.telnetpassword.empty() ? "-1" : s.telnetpassword;
}

// The filter part is built from the same settings that Winsock1_Connect uses for filterSent.
// Change both together, or the session remembers a filter other than the one the server was given.
std::string telnetLoginLine(const MainWindowState& s, const Units& units) {
  return "user " + s.telnetlogin + " pass " + telnetLoginPassword(s) + " vers Pinplot " +
         telnetVersionText(PINPLOT_VERSION) + " " +
         loginServerCommand(units, s.telnetservercommand, s.telnetfollowunits.checked(),
                            messageGroupFilter(units, s.mycall, s.telnetlogin)) +
         "\n";
}

void endConnection(Context& ctx) {
  TelnetSocket& socket = ctx.platform.telnet();
  // The partial line was read before the bytes still waiting in the socket, so it must come first.
  // Both are collected before the close.
  std::string tail = takePartialTelnetLine(ctx);
  while (socket.bytesAvailable() > 0) tail += socket.readChar();
  socket.close();
  telnetSession(ctx).phase = TelnetSession::Phase::Idle;
  telnetSession(ctx).verifiedLogin.clear();
  // Only whole lines survive: from "A\r\nB\r\nC" the first six characters are put back and "C" is
  // dropped, since its rest can no longer arrive.
  const std::size_t lastLineEnd = tail.rfind('\n');
  if (lastLineEnd == std::string::npos) return;
  socket.putBack(tail.substr(0, lastLineEnd + 1));
  // Nothing else may announce them: the intake takes them up now, or when it is free again.
  ctx.platform.pump().post([&ctx] { Winsock1_DataArrival(ctx); });
}

void telnetconnect(Context& ctx) {
  MainWindowState& s = ctx.state;
  const bool started = ctx.errors.step(kTelnetConnectMarker, [&] {
    s.PGMmessage.setText("TelnetConnect");
    ctx.platform.pump().yield();
    endConnection(ctx);
    ctx.platform.pump().yield();
    // Set before connect, because Winsock1_Connect ignores a connection reported in any other
    // phase. It also has to follow endConnection, which sets Idle.
    telnetSession(ctx).phase = TelnetSession::Phase::Connecting;
    // The limit runs from here: a socket that fails at once switches it off again.
    s.Timer3.setEnabled(true);
    ctx.platform.telnet().connect(s.telnetremotehost, s.telnetremoteport);
  });
  // A step that failed partway is undone: the limit stops and the phase returns to Idle, so
  // Timer3_Timer does not later report the same attempt as timed out.
  if (started) return;
  s.Timer3.setEnabled(false);
  telnetSession(ctx).phase = TelnetSession::Phase::Idle;
  ctx.platform.sound().beep();
}

// The caption is written first because telnetconnect lets waiting events run; written afterwards,
// it could cover a newer state.
void attemptConnection(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.TelnetActiveLabel.setVisible(true);
  s.TelnetActiveLabel.setCaption(kAttemptingCaption);
  telnetconnect(ctx);
}

StartupRequest TelnetActivate_Click(Context& ctx) {
  // This asks the socket, not the phase, so a command given during an unanswered attempt replaces
  // that attempt.
  if (ctx.platform.telnet().isConnected()) {
    tellAlreadyConnected(ctx, "You must disconnect from your current telnet session before you can reconnect");
    return StartupRequest::None;
  }
  TelnetSession& session = telnetSession(ctx);
  // A retry already planned would otherwise cut into this attempt. The pauses also start over, so
  // a later failure does not inherit a long one.
  ctx.state.TelnetRetryTimer.setEnabled(false);
  session.retryPause.startAfresh();
  ctx.state.startmode = "t";
  attemptConnection(ctx);
  return StartupRequest::StartAgain;
}

void startTelnetAtLaunch(Context& ctx) {
  if (telnetSession(ctx).phase != TelnetSession::Phase::Idle) return;
  attemptConnection(ctx);
}

void Winsock1_Connect(Context& ctx) {
  MainWindowState& s = ctx.state;
  TelnetSession& session = telnetSession(ctx);
  s.Timer3.setEnabled(false);
  if (session.phase != TelnetSession::Phase::Connecting) return;
  session.phase = TelnetSession::Phase::Connected;
  session.verifiedLogin.clear();
  // Both times start at this moment, so silence is not counted from an earlier connection.
  session.connectedAt = session.lastHeard = ctx.platform.clock().steadySeconds();
  const std::string login = telnetLoginLine(s, unitsOf(ctx));
  ctx.platform.telnet().send(login);
  noteSent(ctx, "telnet", login);
  // The login line has already carried this filter; noting it keeps the next check from sending
  // the same one again.
  session.filterSent = wholeFilter(unitsOf(ctx), s.telnetservercommand, s.telnetfollowunits.checked(),
                                   messageGroupFilter(unitsOf(ctx), s.mycall, s.telnetlogin));
  s.TelnetActiveLabel.setCaption("Telnet ON @ " + s.telnetremotehost + " as " + s.telnetlogin +
                                 " <DblClick to stop>");
  s.TelnetSilenceTimer.setEnabled(true);
}

// The time limit of an attempt. With reconnecting on, any attempt that runs out of time is made
// again, the first (the operator's or the start's) as well as the client's own.
void Timer3_Timer(Context& ctx) {
  MainWindowState& s = ctx.state;
  TelnetSession& session = telnetSession(ctx);
  // The limit fires once per attempt. An attempt that was answered or closed meanwhile is left
  // alone by the phase test below.
  s.Timer3.setEnabled(false);
  if (session.phase != TelnetSession::Phase::Connecting) return;
  endConnection(ctx);
  ctx.platform.sound().beep();
  s.TelnetActiveLabel.setCaption("Telnet FAILED @ " + s.telnetremotehost);
  if (reconnectsAutomatically(s)) scheduleRetry(ctx, {kTelnetTimedOut, "No answer from the server"});
}

void TelnetActiveLabel_DblClick(Context& ctx) { closeByOperator(ctx); }

void stoptelnetconnection_Click(Context& ctx) { closeByOperator(ctx); }

void telnetreconnect_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.telnetreconnect.setChecked(!s.telnetreconnect.checked());
  // Switching off also cancels a retry that is already waiting; switching on starts no attempt by
  // itself.
  if (!s.telnetreconnect.checked()) s.TelnetRetryTimer.setEnabled(false);
}

void telnetfollowunits_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.telnetfollowunits.setChecked(!s.telnetfollowunits.checked());
  sendFilterIfChanged(ctx);
}

void sendFilterIfChanged(Context& ctx) {
  TelnetSession& session = telnetSession(ctx);
  if (session.phase != TelnetSession::Phase::Connected) return;
  const MainWindowState& s = ctx.state;
  const std::string filter = wholeFilter(unitsOf(ctx), s.telnetservercommand, s.telnetfollowunits.checked(),
                                         messageGroupFilter(unitsOf(ctx), s.mycall, s.telnetlogin));
  if (filter == session.filterSent) return;
  // "#filter" alone would be no filter command at all; "default" gives back the port's own.
  const std::string line = "#filter " + (filter.empty() ? std::string("default") : filter) + "\r\n";
  ctx.errors.step(kTelnetConnectMarker, [&] {
    ctx.platform.telnet().send(line);
    noteSent(ctx, "telnet", line);
    // Noted only after the send: if that fails, the old value stays and the next check tries
    // again.
    session.filterSent = filter;
  });
}

namespace {

// A unit's station or its kind (station or object) changes: the filter is looked at once the
// events of the moment have run, once for all the changes they made.
void followSlotStations(Context& ctx) {
  // The handlers keep a reference to ctx, so it must outlive both the subscription and the posted
  // check.
  unitsOf(ctx).subscribe([&ctx](const Units&, const UnitChange& change) {
    if (!change.has(Aspect::Callsign)) return;
    TelnetSession& session = telnetSession(ctx);
    if (session.phase != TelnetSession::Phase::Connected || session.filterCheckPosted) return;
    session.filterCheckPosted = true;
    ctx.platform.pump().post([&ctx] {
      // Cleared before the check, so a change made while it runs can post another. The phase is
      // tested again in sendFilterIfChanged, as the connection may have ended in between.
      telnetSession(ctx).filterCheckPosted = false;
      sendFilterIfChanged(ctx);
    });
  });
}

}  // namespace

void installTelnetHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  // Gives Timer3 and the silence timer their intervals from the session's current timing before
  // their handlers are attached.
  setTelnetTiming(ctx, telnetSession(ctx).timing);
  const auto on = [&ctx](Field& field, Event event, void (*handler)(Context&)) {
    field.on(event, [&ctx, handler] { handler(ctx); });
  };
  on(s.telnetsetup, Event::Click, telnetsetup_Click);
  on(s.stoptelnetconnection, Event::Click, stoptelnetconnection_Click);
  on(s.telnetreconnect, Event::Click, telnetreconnect_Click);
  on(s.telnetfollowunits, Event::Click, telnetfollowunits_Click);
  followSlotStations(ctx);
  on(s.TelnetActiveLabel, Event::DblClick, TelnetActiveLabel_DblClick);
  on(s.Timer3, Event::Timer, Timer3_Timer);
  on(s.TelnetSilenceTimer, Event::Timer, TelnetSilenceTimer_Timer);
  on(s.TelnetRetryTimer, Event::Timer, TelnetRetryTimer_Timer);
}

void readLoginResponse(Context& ctx, std::string_view line) {
  const std::string_view prefix = "# logresp ";
  if (!istartsWith(line, prefix)) return;
  std::string_view rest = line.substr(prefix.size());
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return;
  const std::string_view name = rest.substr(0, blank);
  rest = rest.substr(blank + 1);
  // For "# logresp N0CALL verified, server T2TEST" the name is "N0CALL" and the word stops at the
  // comma. The whole word is compared, so "unverified" does not match; stopping at CR covers an
  // answer that ends right after the word.
  const std::string_view word = rest.substr(0, rest.find_first_of(", \r"));
  TelnetSession& session = telnetSession(ctx);
  if (session.phase != TelnetSession::Phase::Connected || !iequals(word, "verified")) return;
  if (!iequals(name, ctx.state.telnetlogin)) return;
  session.verifiedLogin = std::string(name);
}

std::string verifiedTelnetLogin(Context& ctx) {
  const TelnetSession& session = telnetSession(ctx);
  // The socket is asked as well, since it may already be gone while the phase still says
  // Connected.
  if (session.phase != TelnetSession::Phase::Connected || !ctx.platform.telnet().isConnected()) return "";
  return session.verifiedLogin;
}

}  // namespace pinplot
