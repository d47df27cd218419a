/*
 * Keeps the mesh and the server stream open as the settings ask, sends our units out on them and
 * feeds what they bring into the intake. Going out, a unit change, the heartbeat or a new
 * connection passes the sharedUnit test and ends in send, which notes the uid so that our own
 * events are known when they come back. Coming in, a datagram or a piece of the stream becomes
 * whole events in a bounded queue, which drainWaiting empties one event a pass. Menu entries save
 * the settings and then restart both links, while a lost link sets a retry timer. All of this
 * shares the TakSession.
 */
#include "tak/tak_links.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "common/numbers.h"
#include "common/text.h"
#include "config/settings.h"
#include "intake/connection.h"
#include "intake/line_intake.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/tak_network.h"
#include "platform/telnet_socket.h"
#include "platform/xml_reader.h"
#include "tak/cot_writer.h"
#include "tak/tak_intake.h"
#include "tak/tak_session.h"
#include "tak/unit_events.h"
#include "tracking/units.h"
#include "window/click_handler.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

constexpr double kSettledSeconds = 60;
constexpr std::size_t kStreamReadChunk = 64 * 1024;
constexpr const char* kTitle = "PINPLOT - TAK";

// Five digits at most keeps std::stoi within range: "99999" converts and is then refused by the
// range test. applyMeshAnswer reads the TTL with this too, so a TTL of 0 is refused as well.
std::optional<int> portOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const int port = std::stoi(std::string(digits));
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

void tell(Context& ctx, const std::string& text) {
  ctx.state.PGMmessage.setText(text);
  journalEvent(ctx, "tak", text);
}

// --- out -------------------------------------------------------------------------------------

int staleMinutes(Context& ctx) {
  // The overdue field is text a user can edit, so a reading outside 1 to 100000 falls back to 60.
  // Fractions are cut: 12.7 gives 12, while 0.5 gives 60.
  const double minutes = readLenient(ctx.state.overdue.text());
  return minutes >= 1 && minutes <= 100000 ? static_cast<int>(minutes) : 60;
}

// Slots count from 1 and index taktype directly. The type may be empty, which is how the menu
// stores the usual type. The clock's seconds are turned into milliseconds.
UnitEventFrame frameOf(Context& ctx, int slot) {
  return {.slot = slot,
          .type = ctx.state.taktype[static_cast<std::size_t>(slot)],
          .staleMinutes = staleMinutes(ctx),
          .nowMs = ctx.platform.clock().now().utcSeconds * 1000};
}

bool anyLinkUp(Context& ctx) {
  const TakSession& tak = takSession(ctx);
  return tak.meshOpen || tak.stream.connected();
}

void send(Context& ctx, const CotEvent& event) {
  TakSession& tak = takSession(ctx);
  // Noted before sending, since the mesh or the server can bring the event straight back and
  // takeEvent drops it by this uid. The cap bounds the memory; a full set takes no more uids.
  if (tak.ownUids.size() < 10000) tak.ownUids.insert(event.uid);
  const std::string xml = cotXml(event);
  TakNetwork& net = ctx.platform.tak();
  if (tak.meshOpen) {
    net.sendMesh(xml);
    // Counted for each link, so one event with both links open adds 2.
    ++tak.counts.sent;
  }
  if (tak.stream.connected()) {
    net.sendStream(xml);
    ++tak.counts.sent;
  }
}

// A unit TAK screens should see from us: tracked, placed, and not one of their own.
bool sharedUnit(Context& ctx, const Unit& unit, int slot) {
  return !unit.isFree() && unit.tracked && unit.position && !takSession(ctx).fromTak[static_cast<std::size_t>(slot)];
}

void sendUnit(Context& ctx, int slot) {
  const Unit& unit = unitsOf(ctx)[slot];
  if (!sharedUnit(ctx, unit, slot)) return;
  send(ctx, positionEvent(unit, frameOf(ctx, slot)));
  // An emergency still standing is repeated with each position sent from here, so a screen that
  // joins late learns of it from the heartbeat.
  if (unit.emergency) send(ctx, alertEvent(unit, frameOf(ctx, slot), true));
}

void sendEveryUnit(Context& ctx) {
  for (int slot = 1; slot <= kSlotCount; ++slot) sendUnit(ctx, slot);
}

void unitChanged(Context& ctx, const Units& units, const UnitChange& change) {
  TakSession& tak = takSession(ctx);
  const std::size_t n = static_cast<std::size_t>(change.slot);
  // Kept up even with no link open, or a link opened later would send TAK's own units back. The
  // latest source decides: a radio report on a TAK slot arrives with feeding off and makes the
  // unit shared again.
  if (change.has(Aspect::Position) || change.has(Aspect::Heard) || change.has(Aspect::Callsign)) {
    tak.fromTak[n] = tak.feeding;
  }
  if (!anyLinkUp(ctx)) return;
  const Unit& unit = units[change.slot];
  // A unit that has just stopped being tracked fails here, so nothing more is sent for it.
  if (!sharedUnit(ctx, unit, change.slot)) return;
  if (change.has(Aspect::Position) || change.has(Aspect::Heard) || change.has(Aspect::Tracked) ||
      change.has(Aspect::Tactical)) {
    send(ctx, positionEvent(unit, frameOf(ctx, change.slot)));
  }
  // The last argument tells a raise from a cancel. A cancel goes out only here, at the change
  // itself; the heartbeat repeats raised alerts alone.
  if (change.has(Aspect::Emergency)) send(ctx, alertEvent(unit, frameOf(ctx, change.slot), unit.emergency));
}

// Follows the settings and not the state of the links, so the heartbeat runs on through an outage.
// When the timer is already as wanted it is left alone: a restart of the links doesn't delay the
// next beat, and a changed interval counts from the next time the timer is turned on.
void updateHeartbeat(Context& ctx) {
  Field& timer = ctx.state.TakHeartbeatTimer;
  const bool wanted = !ctx.state.takmesh.empty() || !ctx.state.takserver.empty();
  if (wanted == timer.enabled()) return;
  timer.setInterval(takSession(ctx).timing.heartbeatMs);
  timer.setEnabled(wanted);
}

// --- in --------------------------------------------------------------------------------------

void takeEvent(Context& ctx, std::string_view document) {
  TakSession& tak = takSession(ctx);
  const CotReading reading = readCotEvent(document, ctx.platform.xml());
  if (reading.refusal != CotRefusal::None) {
    ++tak.counts.refused;
    return;
  }
  ++tak.counts.read;
  // Our own events come back from the group or the server. Taken in, they would mark our radio
  // units as TAK's and end their sharing.
  if (tak.ownUids.contains(reading.event.uid)) {
    ++tak.counts.own;
    return;
  }
  if (!takeInCotEvent(ctx, reading.event)) ++tak.counts.ignored;
}

void drainWaiting(Context& ctx);

void postDrain(Context& ctx) {
  TakSession& tak = takSession(ctx);
  // One waiting callback is enough to restart the draining, however many passes find the intake
  // suspended.
  if (tak.drainPosted) return;
  tak.drainPosted = true;
  whenIntakeFree(ctx, [&ctx] {
    // Cleared before draining, so that a pass which finds the intake suspended again can wait once
    // more.
    takSession(ctx).drainPosted = false;
    drainWaiting(ctx);
  });
}

void readStream(Context& ctx);

// One event a pass while the intake is free, so lines of the other sources take their turn.
void drainWaiting(Context& ctx) {
  TakSession& tak = takSession(ctx);
  if (tak.waiting.empty()) return;
  if (intakeSuspended(ctx)) return postDrain(ctx);
  // Taken off the queue, with its bytes, before it is handled. An event that throws is then
  // counted as refused and gone, and doesn't block the ones behind it.
  const std::string event = std::move(tak.waiting.front());
  tak.waiting.pop_front();
  tak.waitingBytes -= event.size();
  try {
    takeEvent(ctx, event);
  } catch (...) {
    ++tak.counts.refused;
  }
  if (!tak.waiting.empty()) {
    ctx.platform.pump().post([&ctx] { drainWaiting(ctx); });
  } else if (tak.stream.connected() && ctx.platform.tak().streamHasData()) {
    ctx.platform.pump().post([&ctx] { readStream(ctx); });
  }
}

void queueEvent(Context& ctx, std::string_view event) {
  TakSession& tak = takSession(ctx);
  // The limit is on the bytes of all waiting events together. An event that would pass it is
  // dropped and counted; the ones already queued stay.
  if (tak.waitingBytes + event.size() > kTakWaitingLimit) {
    ++tak.counts.refused;
    return;
  }
  // Only an event that finds the queue empty posts a pass. Later ones rely on the pass already
  // under way, which posts itself again until the queue is empty, so a queue with events in it
  // must always have a pass or a wait pending.
  const bool first = tak.waiting.empty();
  tak.waiting.emplace_back(event);
  tak.waitingBytes += event.size();
  if (first) ctx.platform.pump().post([&ctx] { drainWaiting(ctx); });
}

// Reads until the network has no more or less than two chunks (128 KiB) of queue room is left. Two
// are asked for because a chunk can also complete an event begun in earlier ones, so more than its
// own bytes may be queued.
void readStream(Context& ctx) {
  TakSession& tak = takSession(ctx);
  TakNetwork& net = ctx.platform.tak();
  // Room for all the events one chunk can hold, so none of them is dropped.
  while (tak.stream.connected() && tak.waitingBytes + 2 * kStreamReadChunk <= kTakWaitingLimit &&
         net.streamHasData()) {
    const std::string bytes = net.readStream(kStreamReadChunk);
    if (bytes.empty()) break;
    // The splitter keeps a running total, so only the difference is added: 3 before and 5 after
    // adds 2.
    const std::uint64_t oversized = tak.splitter.oversized();
    tak.splitter.feed(bytes, [&ctx](std::string_view event) { queueEvent(ctx, event); });
    tak.counts.refused += tak.splitter.oversized() - oversized;
  }
}

// --- the links -------------------------------------------------------------------------------

TakStreamOptions streamOptions(const MainWindowState& s, const TakAddress& address) {
  return {.host = address.host,
          .port = address.port,
          .tls = s.taktls,
          .certificateFile = s.takcert,
          .keyPassword = s.takkeypassword,
          .caFile = s.takca};
}

std::string serverShown(const MainWindowState& s) {
  return s.takserver + (s.taktls ? " (TLS)" : "");
}

void openMesh(Context& ctx) {
  MainWindowState& s = ctx.state;
  TakSession& tak = takSession(ctx);
  s.TakMeshRetryTimer.setEnabled(false);
  const std::optional<TakAddress> group = parseTakMeshGroup(s.takmesh);
  // No retry is set here, since the same text would fail each time; the user has to change the
  // setting.
  if (!group) return tell(ctx, "TAK mesh FAILED: \"" + s.takmesh + "\" is not a multicast group:port");
  // Set before the call because the network may report a failure from inside it. takMeshFailed
  // then clears the flag, and setting it afterwards would hide that.
  tak.meshOpen = true;
  ctx.platform.tak().openMesh(
      {.group = group->host, .port = group->port, .ttl = s.takmeshttl, .interfaceName = s.takmeshinterface});
  if (!tak.meshOpen) return;  // failed at once
  tell(ctx, "TAK mesh ON @ " + s.takmesh);
  sendEveryUnit(ctx);
}

void closeMesh(Context& ctx) {
  // Once this is off, takMeshDatagram drops datagrams that still arrive.
  takSession(ctx).meshOpen = false;
  ctx.platform.tak().closeMesh();
  ctx.state.TakMeshRetryTimer.setEnabled(false);
}

void endStream(Context& ctx) {
  TakSession& tak = takSession(ctx);
  // Idle comes before the close, so a loss reported by the close itself finds nothing to do in
  // takStreamLost and sets no retry.
  tak.stream.phase = Connection::Phase::Idle;
  // Half an event from the old connection must not be joined to the first bytes of the next. Whole
  // events already in the queue stay and are still taken in.
  tak.splitter.clear();
  ctx.platform.tak().closeStream();
  ctx.state.TakStreamConnectTimer.setEnabled(false);
}

// The old stream is ended first, so at most one is in use. The phase and the time limit are set
// before connectStream because both answers depend on them: takStreamConnected wants Connecting,
// and takStreamLost ignores Idle. An address that can't be read leaves the phase Idle with no
// retry set.
void attemptStream(Context& ctx) {
  MainWindowState& s = ctx.state;
  TakSession& tak = takSession(ctx);
  s.TakStreamRetryTimer.setEnabled(false);
  endStream(ctx);
  const std::optional<TakAddress> address =
      parseTakAddress(s.takserver, s.taktls ? kDefaultTakTlsPort : kDefaultTakServerPort);
  if (!address) return tell(ctx, "TAK server FAILED: \"" + s.takserver + "\" is not a host:port address");
  tak.stream.phase = Connection::Phase::Connecting;
  s.PGMmessage.setText("Attempting TAK server connection @ " + serverShown(s));
  s.TakStreamConnectTimer.setInterval(tak.timing.connectLimitMs);
  s.TakStreamConnectTimer.setEnabled(true);
  ctx.platform.tak().connectStream(streamOptions(s, *address));
}

// Closes everything, then opens what the settings name, so it serves both for a change and for a
// stop. endStream leaves the stream's retry timer alone, hence the extra line, or an old retry
// could still fire. The pauses start afresh because earlier failures say nothing about the new
// settings.
void restartLinks(Context& ctx) {
  closeMesh(ctx);
  endStream(ctx);
  ctx.state.TakStreamRetryTimer.setEnabled(false);
  TakSession& tak = takSession(ctx);
  tak.meshPause.startAfresh();
  tak.stream.retryPause.startAfresh();
  if (!ctx.state.takmesh.empty()) openMesh(ctx);
  if (!ctx.state.takserver.empty()) attemptStream(ctx);
  updateHeartbeat(ctx);
}

std::string ask(Context& ctx, const std::string& prompt, const std::string& current) {
  return trimBlanks(ctx.platform.dialogs().input(prompt, kTitle, current));
}

bool isOff(const std::string& answer) { return iequals(answer, "off"); }

// "group:port [ttl] [interface]"
bool applyMeshAnswer(MainWindowState& s, const std::string& answer) {
  std::istringstream words(answer);
  std::string group, ttl, iface;
  words >> group >> ttl >> iface;
  const std::optional<TakAddress> address = parseTakMeshGroup(group);
  if (!address) return false;
  const std::optional<int> hops = ttl.empty() ? std::optional<int>(s.takmeshttl) : portOf(ttl);
  if (!hops || *hops > 255) return false;
  s.takmesh = address->host + ":" + std::to_string(address->port);
  s.takmeshttl = *hops;
  s.takmeshinterface = iface;
  return true;
}

}  // namespace

TakSession& takSession(Context& ctx) { return ctx.memos.of<TakSession>(); }

std::optional<TakAddress> parseTakAddress(std::string_view text, int defaultPort) {
  const std::optional<HostPort> address = parseHostPort(text);
  if (!address) return std::nullopt;
  return TakAddress{address->host, address->port.value_or(defaultPort)};
}

std::optional<TakAddress> parseTakMeshGroup(std::string_view text) {
  const std::optional<TakAddress> address = parseTakAddress(text, 6969);
  if (!address) return std::nullopt;
  int octets[4];
  char tail = 0;
  if (std::sscanf(address->host.c_str(), "%d.%d.%d.%d%c", &octets[0], &octets[1], &octets[2], &octets[3], &tail) != 4) {
    return std::nullopt;
  }
  for (const int o : octets) {
    if (o < 0 || o > 255) return std::nullopt;
  }
  if (octets[0] < 224 || octets[0] > 239) return std::nullopt;
  return address;
}

// Timers already running keep their interval; the new values are used when a timer is next set.
void setTakTiming(Context& ctx, const TakTiming& timing) { takSession(ctx).timing = timing; }
const TakTiming& currentTakTiming(Context& ctx) { return takSession(ctx).timing; }
const TakCounts& takCounts(Context& ctx) { return takSession(ctx).counts; }

void takmeshmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ask(ctx,
                                 "Share the units with TAK clients on the local network (the SA mesh).\r\n"
                                 "Multicast group:port, then optionally the TTL and the network interface:\r\n"
                                 "239.2.3.1:6969 1 eth0      (\"off\" to stop)",
                                 s.takmesh.empty() ? kDefaultTakMesh : s.takmesh);
  if (answer.empty()) return;
  // The TTL stays stored, so turning the mesh on again later without naming one uses it.
  if (isOff(answer)) {
    s.takmesh.clear();
  } else if (!applyMeshAnswer(s, answer)) {
    return s.PGMmessage.setText("TAK mesh not changed: \"" + answer + "\" is not a multicast group:port [ttl] [interface]");
  }
  savesettings(ctx);
  restartLinks(ctx);
}

void takservermenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ask(ctx, "Address of the TAK server's TCP stream as host:port (8087 when no port is given)\r\n(\"off\" to stop)",
                                 s.takserver.empty() || s.taktls ? "" : s.takserver);
  if (answer.empty()) return;
  if (isOff(answer)) {
    s.takserver.clear();
  } else {
    const std::optional<TakAddress> address = parseTakAddress(answer, kDefaultTakServerPort);
    if (!address) return s.PGMmessage.setText("TAK server not changed: \"" + answer + "\" is not a host:port address");
    s.takserver = address->host + ":" + std::to_string(address->port);
    s.taktls = false;
  }
  savesettings(ctx);
  restartLinks(ctx);
}

// Asks for everything before it writes anything, so an empty address or certificate leaves the
// settings and the running link as they were. An empty CA is stored as such and stands for the
// system's CAs.
void taktlsmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ask(ctx, "Address of the TAK server's TLS stream as host:port (8089 when no port is given)",
                                 s.taktls ? s.takserver : "");
  if (answer.empty()) return;
  const std::optional<TakAddress> address = parseTakAddress(answer, kDefaultTakTlsPort);
  if (!address) return s.PGMmessage.setText("TAK server not changed: \"" + answer + "\" is not a host:port address");
  const std::string cert = ask(ctx, "Your client certificate with its key: a .p12 file from the TAK server, or a PEM file", s.takcert);
  if (cert.empty()) return;
  // Asked without the trimming that ask does, since blanks may be part of a password.
  const std::string password = ctx.platform.dialogs().input(
      "The password of the certificate's key (empty: keep the one given before)", kTitle, "");
  const std::string ca = ask(ctx, "The CA of the TAK server (PEM or .p12; empty: the system's CAs)", s.takca);
  s.takserver = address->host + ":" + std::to_string(address->port);
  s.taktls = true;
  s.takcert = cert;
  s.takca = ca;
  if (!password.empty()) s.takkeypassword = password;
  savesettings(ctx);
  restartLinks(ctx);
}

void takstopmenu_Click(Context& ctx) {
  ctx.state.takmesh.clear();
  ctx.state.takserver.clear();
  savesettings(ctx);
  // With both settings empty this opens nothing and also turns the heartbeat off.
  restartLinks(ctx);
  tell(ctx, "TAK links CLOSED");
}

void taktypemenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ask(ctx,
                                 "The slot's letter and the CoT type its unit is sent as, e.g.\r\n"
                                 "C a-f-G-U-i-s   (a search team)   or   C   for the usual a-f-G-U-C",
                                 "");
  if (answer.empty()) return;
  std::istringstream words(answer);
  std::string letter, type;
  words >> letter >> type;
  // "C" or "c" gives 67 - 65 + 1 = 3. An answer without a single-character first word gives 0,
  // which is no slot; a digit comes out negative and is refused as well.
  const int slot = letter.size() == 1 ? std::toupper(static_cast<unsigned char>(letter[0])) - 'A' + 1 : 0;
  // An empty type is allowed and puts the slot back to the usual one. Otherwise it has to start
  // with the atom "a" and hold letters, digits and hyphens alone, so it needs no escaping in the
  // event.
  const bool typeOk = type.empty() || (type.size() <= 40 && type.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") == std::string::npos && type[0] == 'a');
  if (slot < 1 || slot > kSlotCount || !typeOk) {
    return s.PGMmessage.setText("TAK type not changed: \"" + answer + "\" is no slot letter and CoT type");
  }
  s.taktype[static_cast<std::size_t>(slot)] = type;
  savesettings(ctx);
  // Sent at once, so screens show the new type without waiting for the heartbeat; a unit that
  // isn't shared is passed over.
  sendUnit(ctx, slot);
}

void TakHeartbeatTimer_Timer(Context& ctx) {
  sendEveryUnit(ctx);
  TakSession& tak = takSession(ctx);
  // Speaks up only when more were refused since the last entry: with 7 now and 4 told, it reports
  // 3 and then keeps 7.
  if (tak.counts.refused != tak.refusedTold) {
    journalEvent(ctx, "tak", std::to_string(tak.counts.refused - tak.refusedTold) +
                                 " TAK events refused in the last minute (" + std::to_string(tak.counts.refused) +
                                 " since the start)");
    tak.refusedTold = tak.counts.refused;
  }
}

void TakMeshRetryTimer_Timer(Context& ctx) {
  ctx.state.TakMeshRetryTimer.setEnabled(false);
  // The link may have been opened or its setting cleared while the timer ran, so both are checked
  // again.
  if (!takSession(ctx).meshOpen && !ctx.state.takmesh.empty()) openMesh(ctx);
}

void TakStreamConnectTimer_Timer(Context& ctx) {
  ctx.state.TakStreamConnectTimer.setEnabled(false);
  if (takSession(ctx).stream.phase != Connection::Phase::Connecting) return;
  // A timeout takes the same way as any other loss, which closes the half-open attempt and sets
  // the next one.
  takStreamLost(ctx, {kTelnetTimedOut, "No answer from the TAK server"});
}

void TakStreamRetryTimer_Timer(Context& ctx) {
  ctx.state.TakStreamRetryTimer.setEnabled(false);
  if (takSession(ctx).stream.phase != Connection::Phase::Idle || ctx.state.takserver.empty()) return;
  attemptStream(ctx);
}

void takMeshDatagram(Context& ctx, const std::string& datagram) {
  if (!takSession(ctx).meshOpen) return;
  // A datagram is taken as one whole event and doesn't pass through the splitter, so its size has
  // to be checked here.
  if (datagram.size() > kCotEventLimit) {
    ++takSession(ctx).counts.refused;
    return;
  }
  queueEvent(ctx, datagram);
}

void takMeshFailed(Context& ctx, const DeviceFailure& failure) {
  TakSession& tak = takSession(ctx);
  tak.meshOpen = false;
  ctx.platform.tak().closeMesh();
  // With the setting cleared the link is no longer wanted, so no retry is set.
  if (ctx.state.takmesh.empty()) return;
  tak.meshPause.schedule(ctx, ctx.state.TakMeshRetryTimer, "TAK mesh", tak.timing.firstRetryMs, tak.timing.lastRetryMs,
                         failure, "tak");
}

void takStreamConnected(Context& ctx) {
  TakSession& tak = takSession(ctx);
  ctx.state.TakStreamConnectTimer.setEnabled(false);
  // A connection that completes after the time limit or after a stop finds another phase and is
  // ignored.
  if (tak.stream.phase != Connection::Phase::Connecting) return;
  tak.stream.phase = Connection::Phase::Connected;
  // Steady time, so a change of the wall clock can't distort how long the stream seems to have
  // lasted.
  tak.stream.connectedAt = ctx.platform.clock().steadySeconds();
  tell(ctx, "TAK server ON @ " + serverShown(ctx.state));
  sendEveryUnit(ctx);
}

void takStreamDataArrived(Context& ctx) { readStream(ctx); }

void takStreamLost(Context& ctx, const DeviceFailure& failure) {
  TakSession& tak = takSession(ctx);
  if (tak.stream.phase == Connection::Phase::Idle) return;
  const bool wasLive = tak.stream.connected();
  // Must come before endStream, which sets the phase to Idle. A stream that lasted 60 s starts the
  // pauses again at the first one, 5 s by default. One that drops sooner keeps the longer pauses,
  // so a server that accepts and hangs up isn't called every few seconds.
  if (wasLive && ctx.platform.clock().steadySeconds() - tak.stream.connectedAt >= kSettledSeconds) tak.stream.retryPause.startAfresh();
  endStream(ctx);
  if (ctx.state.takserver.empty()) return;
  tak.stream.retryPause.schedule(ctx, ctx.state.TakStreamRetryTimer, "TAK server", tak.timing.firstRetryMs,
                           tak.timing.lastRetryMs, failure, "tak");
}

// Passes over a link that is already open, connecting or waiting for its retry, so a second call
// neither opens it twice nor cuts a pause short.
void startTakAtLaunch(Context& ctx) {
  const MainWindowState& s = ctx.state;
  const TakSession& tak = takSession(ctx);
  if (!s.takmesh.empty() && !tak.meshOpen && !s.TakMeshRetryTimer.enabled()) openMesh(ctx);
  if (!s.takserver.empty() && tak.stream.phase == Connection::Phase::Idle && !s.TakStreamRetryTimer.enabled()) {
    attemptStream(ctx);
  }
  updateHeartbeat(ctx);
}

// Leaves the settings as they are, so the next launch opens the same links.
void stopTak(Context& ctx) {
  closeMesh(ctx);
  endStream(ctx);
}

// The handlers hold ctx by reference, so it must outlive the fields and the units they are
// attached to. The subscription also keeps the fromTak marks, so it has to be in place before TAK
// events are taken in.
void installTakHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  onClick(ctx, s.takmeshmenu, takmeshmenu_Click);
  onClick(ctx, s.takservermenu, takservermenu_Click);
  onClick(ctx, s.taktlsmenu, taktlsmenu_Click);
  onClick(ctx, s.takstopmenu, takstopmenu_Click);
  onClick(ctx, s.taktypemenu, taktypemenu_Click);
  s.TakHeartbeatTimer.on(Event::Timer, [&ctx] { TakHeartbeatTimer_Timer(ctx); });
  s.TakMeshRetryTimer.on(Event::Timer, [&ctx] { TakMeshRetryTimer_Timer(ctx); });
  s.TakStreamConnectTimer.on(Event::Timer, [&ctx] { TakStreamConnectTimer_Timer(ctx); });
  s.TakStreamRetryTimer.on(Event::Timer, [&ctx] { TakStreamRetryTimer_Timer(ctx); });
  unitsOf(ctx).subscribe([&ctx](const Units& units, const UnitChange& change) { unitChanged(ctx, units, change); });
}

}  // namespace pinplot
