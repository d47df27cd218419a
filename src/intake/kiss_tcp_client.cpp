#include "intake/kiss_tcp_client.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/text.h"
#include "config/settings.h"
#include "intake/connection.h"
#include "intake/kiss_intake.h"
#include "intake/reconnect.h"
#include "platform/clock.h"
#include "platform/device_listener.h"
#include "platform/dialogs.h"
#include "platform/kiss_socket.h"
#include "platform/sound.h"
#include "platform/telnet_socket.h"
#include "window/click_handler.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

// A connection that lived this long was a working one: the pauses after it start afresh.
constexpr double kSettledSeconds = 60;

constexpr const char* kClosedCaption = "KISS connection CLOSED";

struct KissTcpSession : Connection {
  KissTiming timing;
};

KissTcpSession& session(Context& ctx) { return ctx.memos.of<KissTcpSession>(); }

std::string addressShown(Context& ctx) {
  // An address that does not parse is shown as it was stored.
  const std::optional<KissAddress> address = parseKissAddress(ctx.state.kisstcpaddress);
  return address ? kissAddressText(*address) : ctx.state.kisstcpaddress;
}

void showCaption(Context& ctx, const std::string& caption) {
  ctx.state.KissActiveLabel.setVisible(true);
  ctx.state.KissActiveLabel.setCaption(caption);
}

void stopTimers(MainWindowState& s) {
  s.KissConnectTimer.setEnabled(false);
  s.KissRetryTimer.setEnabled(false);
}

// Ends the connection or attempt; the complete frames it brought are still handed over.
void endConnection(Context& ctx) {
  // Comes before close() because it still reads from the socket.
  endKissStream(ctx, KissLink::Tcp);
  ctx.platform.kiss().close();
  session(ctx).phase = KissTcpSession::Phase::Idle;
}

void attemptConnection(Context& ctx) {
  MainWindowState& s = ctx.state;
  stopTimers(s);
  endConnection(ctx);
  const std::optional<KissAddress> address = parseKissAddress(s.kisstcpaddress);
  if (!address) {
    // Attempts again would fail the same way: the operator sets the address anew.
    const std::string said = "KISS FAILED: \"" + s.kisstcpaddress +
                             "\" is not a host:port address (a port from 1 to 65535). No attempt is made until "
                             "the address is set again in the Ports menu";
    showCaption(ctx, "KISS FAILED @ " + s.kisstcpaddress);
    s.PGMmessage.setText(said);
    journalEvent(ctx, "kiss", said);
    return;
  }
  session(ctx).phase = KissTcpSession::Phase::Connecting;
  showCaption(ctx, "Attempting KISS connection @ " + kissAddressText(*address));
  s.KissConnectTimer.setInterval(session(ctx).timing.connectLimitMs);
  s.KissConnectTimer.setEnabled(true);
  ctx.platform.kiss().connect(address->host, address->port);
}

void closeByOperator(Context& ctx) {
  MainWindowState& s = ctx.state;
  endConnection(ctx);
  stopTimers(s);
  // The saver writes the cleared address at the end of the operator's act.
  s.kisstcpaddress.clear();
  showCaption(ctx, kClosedCaption);
}

}  // namespace

std::optional<KissAddress> parseKissAddress(std::string_view text) {
  const std::optional<HostPort> address = parseHostPort(text);
  if (!address) return std::nullopt;
  return KissAddress{address->host, address->port.value_or(kDefaultKissPort)};
}

std::string kissAddressText(const KissAddress& address) {
  // A host with colons gets its brackets back, so the text parses to the same address again: "::1"
  // with port 8001 becomes "[::1]:8001".
  const bool bracketed = address.host.find(':') != std::string::npos;
  return (bracketed ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

// Used from the next attempt or loss on; a timer already running keeps its interval.
void setKissTiming(Context& ctx, const KissTiming& timing) { session(ctx).timing = timing; }

const KissTiming& currentKissTiming(Context& ctx) { return session(ctx).timing; }

// A new address is saved and connected at once; one that is no host:port changes nothing.
void kisstcpconnect_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = ctx.platform.dialogs().input(
      "Enter the address of the KISS TNC as host:port\r\n"
      "(Dire Wolf on this computer: localhost:8001; without a port, 8001 is used)",
      "PINPLOT - KISS TNC over TCP", s.kisstcpaddress.empty() ? kDefaultKissAddress : s.kisstcpaddress);
  if (answer.empty()) return;
  const std::optional<KissAddress> address = parseKissAddress(answer);
  if (!address) {
    s.PGMmessage.setText("KISS TNC address not changed: \"" + answer + "\" is not a host:port address");
    return;
  }
  // The saver writes the new address at the end of the operator's act.
  s.kisstcpaddress = kissAddressText(*address);
  session(ctx).retryPause.startAfresh();
  attemptConnection(ctx);
}

void kisstcpstop_Click(Context& ctx) { closeByOperator(ctx); }

void KissActiveLabel_DblClick(Context& ctx) { closeByOperator(ctx); }

void startKissTncAtLaunch(Context& ctx) {
  const MainWindowState& s = ctx.state;
  // Idle with the retry timer running means a pause between attempts, which a second call must not
  // cut short.
  if (s.kisstcpaddress.empty() || session(ctx).phase != KissTcpSession::Phase::Idle || s.KissRetryTimer.enabled()) {
    return;
  }
  session(ctx).retryPause.startAfresh();
  attemptConnection(ctx);
}

void kissTcpConnected(Context& ctx) {
  KissTcpSession& kiss = session(ctx);
  ctx.state.KissConnectTimer.setEnabled(false);
  if (kiss.phase != KissTcpSession::Phase::Connecting) return;
  kiss.phase = KissTcpSession::Phase::Connected;
  kiss.connectedAt = ctx.platform.clock().steadySeconds();
  showCaption(ctx, "KISS ON @ " + addressShown(ctx));
  // The status line said the connection failed and when the next attempt comes; it has come.
  ctx.state.PGMmessage.setText("KISS TNC connected @ " + addressShown(ctx));
}

void kissTcpDataArrived(Context& ctx) { kissPass(ctx, KissLink::Tcp); }

// A lost connection is never the end while the address is set: the next attempt is arranged,
// and the status line says why and when (no message box waits for the operator).
void kissTcpConnectionLost(Context& ctx, const DeviceFailure& failure) {
  MainWindowState& s = ctx.state;
  KissTcpSession& kiss = session(ctx);
  if (kiss.phase == KissTcpSession::Phase::Idle) return;  // closed by this side
  // Read before endConnection sets the phase to Idle. It limits the beep to the loss of a working
  // connection, so failed retries stay silent.
  const bool wasLive = kiss.phase == KissTcpSession::Phase::Connected;
  // Connected at second 100 and lost at 160, the pauses start afresh; lost at 159, they carry on
  // from where they were, so a TNC that accepts and soon drops connections is not treated as
  // recovered.
  if (wasLive && ctx.platform.clock().steadySeconds() - kiss.connectedAt >= kSettledSeconds) {
    kiss.retryPause.startAfresh();
  }
  endConnection(ctx);
  s.KissConnectTimer.setEnabled(false);
  if (wasLive) ctx.platform.sound().beep();
  showCaption(ctx, "KISS FAILED @ " + addressShown(ctx));
  if (s.kisstcpaddress.empty()) return;
  kiss.retryPause.schedule(ctx, s.KissRetryTimer, "KISS", kiss.timing.firstRetryMs, kiss.timing.lastRetryMs, failure);
}

void KissConnectTimer_Timer(Context& ctx) {
  ctx.state.KissConnectTimer.setEnabled(false);
  if (session(ctx).phase != KissTcpSession::Phase::Connecting) return;
  // A timeout takes the same path as a failure reported by the socket: the attempt is closed and a
  // retry arranged.
  kissTcpConnectionLost(ctx, {kTelnetTimedOut, "No answer from the KISS TNC"});
}

void KissRetryTimer_Timer(Context& ctx) {
  // Switched off first, so it fires once for each pause; attemptConnection or the next loss sets
  // up what follows.
  ctx.state.KissRetryTimer.setEnabled(false);
  if (session(ctx).phase != KissTcpSession::Phase::Idle || ctx.state.kisstcpaddress.empty()) return;
  attemptConnection(ctx);
}

void installKissTcpHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  onClick(ctx, s.kisstcpconnect, kisstcpconnect_Click);
  onClick(ctx, s.kisstcpstop, kisstcpstop_Click);
  // The handlers hold ctx by reference, so it must outlive the controls they are attached to.
  s.KissActiveLabel.on(Event::DblClick, [&ctx] { KissActiveLabel_DblClick(ctx); });
  s.KissConnectTimer.on(Event::Timer, [&ctx] { KissConnectTimer_Timer(ctx); });
  s.KissRetryTimer.on(Event::Timer, [&ctx] { KissRetryTimer_Timer(ctx); });
}

}  // namespace pinplot
