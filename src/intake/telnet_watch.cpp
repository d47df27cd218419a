// The telnet connection's watch: data arriving keep it alive; a failure, the server's end or
// silence end it; and, unless switched off, it is made again after a pause that doubles with
// each failed attempt (5 s, 10 s, 20 s ... up to 5 minutes) and starts afresh once a connection
// has lived as long as the silence limit.
#include <algorithm>
#include <string>

#include "common/numbers.h"
#include "common/text.h"
#include "intake/line_intake.h"
#include "intake/telnet_client.h"
#include "intake/telnet_session.h"
#include "platform/clock.h"
#include "platform/device_listener.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/telnet_socket.h"
#include "window/context.h"

namespace pinplot {

namespace {

double now(Context& ctx) { return ctx.platform.clock().steadySeconds(); }

// The messages of a failed connection when no automatic attempt follows.
void tellFailure(Context& ctx, const DeviceFailure& failure) {
  MainWindowState& s = ctx.state;
  if (failure.number == kTelnetWrongState) {
    ctx.platform.dialogs().message(
        {.prompt = "Pinplot cannot connect. Check your Server ADDRESS and PORT settings... or try again later.",
         .buttons = MessageButtons::Ok,
         .title = "PINPLOT ERROR NOTICE: 40006"});
    s.TelnetActiveLabel.setCaption(kClosedCaption);
    return;
  }
  ctx.platform.dialogs().message({.prompt = "Pinplot has detected and error with the attempted Telnet connection.\r\n" +
                                            failure.description + " " + std::to_string(failure.number),
                                  .buttons = MessageButtons::Ok,
                                  .title = "PINPLOT ERROR NOTICE"});
}

}  // namespace

bool reconnectsAutomatically(const MainWindowState& s) { return s.telnetreconnect.checked(); }

void scheduleRetry(Context& ctx, const DeviceFailure& failure) {
  TelnetSession& session = telnetSession(ctx);
  session.retryPause.schedule(ctx, ctx.state.TelnetRetryTimer, "Telnet", session.timing.firstRetryMs,
                              session.timing.lastRetryMs, failure);
}

void telnetDataArrived(Context& ctx) {
  telnetSession(ctx).lastHeard = now(ctx);
  Winsock1_DataArrival(ctx);
}

void telnetConnectionLost(Context& ctx, const DeviceFailure& failure) {
  MainWindowState& s = ctx.state;
  TelnetSession& session = telnetSession(ctx);
  // Closed by the operator, or already handled: the socket's last word is of no interest.
  if (session.phase == TelnetSession::Phase::Idle || iequals(s.TelnetActiveLabel.caption(), kClosedCaption)) return;
  const bool livedLong = session.phase == TelnetSession::Phase::Connected &&
                         now(ctx) - session.connectedAt >= session.timing.silenceLimitMs / 1000.0;
  if (livedLong) session.retryPause.startAfresh();
  endConnection(ctx);
  s.Timer3.setEnabled(false);
  s.TelnetSilenceTimer.setEnabled(false);
  ctx.platform.sound().beep();
  s.TelnetActiveLabel.setCaption("Telnet FAILED @ " + s.telnetremotehost);
  if (reconnectsAutomatically(s)) {
    scheduleRetry(ctx, failure);
  } else {
    whenIntakeFree(ctx, [&ctx, failure] { tellFailure(ctx, failure); });
  }
}

// Data waiting to be read are a sign of life too: the intake may be busy with earlier lines.
void TelnetSilenceTimer_Timer(Context& ctx) {
  TelnetSession& session = telnetSession(ctx);
  if (session.phase != TelnetSession::Phase::Connected) {
    ctx.state.TelnetSilenceTimer.setEnabled(false);
    return;
  }
  if (ctx.platform.telnet().bytesAvailable() > 0) session.lastHeard = now(ctx);
  const double limit = session.timing.silenceLimitMs / 1000.0;
  if (now(ctx) - session.lastHeard < limit) return;
  telnetConnectionLost(ctx, {kTelnetTimedOut, "Nothing heard from the server for " + numberText(limit) + " seconds"});
}

void TelnetRetryTimer_Timer(Context& ctx) {
  ctx.state.TelnetRetryTimer.setEnabled(false);
  if (telnetSession(ctx).phase != TelnetSession::Phase::Idle || !reconnectsAutomatically(ctx.state)) return;
  attemptConnection(ctx);
}

}  // namespace pinplot
