// The APRS-IS connection: its settings (the setup prompts), the connect command and the
// connection attempt with its time limit, the login line, the connection's state shown in
// TelnetActiveLabel, and closing it. A connection that dies (the server ends it, a socket
// error, or silence: APRS-IS servers send a "#" line at least every 20 seconds) is shown as
// failed and, unless switched off, made again after a growing pause.
//
// Login line, sent once the connection is made (one piece of text, ended by LF):
//   user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50 b/KF7ABC-9
//        |           |                  |       `- telnetservercommand (may be empty; the
//        |           |                  |          line then ends in a blank before the LF),
//        |           |                  |          then the followed units (aprs_is_filter.h)
//        |           |                  `- "V" major "." minor "." revision; a major or minor
//        |           |                     number of 0 is written as nothing
//        |           `- telnetpassword; "-1" (receive only) when there is none: none was
//        |              set, or the saved one cannot be read on this account
//        `- the login name (telnetlogin)
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pinplot {

struct Context;
struct DeviceFailure;
class MainWindowState;
class Units;

// How long the connection waits. The real values are these; tests shorten them.
struct TelnetTiming {
  int connectLimitMs = 30000;   // an attempt not answered by then fails (Timer3)
  int silenceLimitMs = 60000;   // a live connection that brings nothing for this long is dead
  int firstRetryMs = 5000;      // the pause before the first automatic attempt; doubled for
  int lastRetryMs = 300000;     // each further one, up to this
};
void setTelnetTiming(Context& ctx, const TelnetTiming& timing);
const TelnetTiming& currentTelnetTiming(Context& ctx);

// "V2.21.0" for version "2.21.0".
std::string telnetVersionText(std::string_view version);
std::string telnetLoginLine(const MainWindowState& s, const Units& units);
// The one place that decides the password the login sends.
std::string telnetLoginPassword(const MainWindowState& s);

void telnetsetup_Click(Context& ctx);
// What the connect command asks of the one that gave it: a connect command that started an
// attempt runs the start-up again, without the program's command word.
enum class StartupRequest { None, StartAgain };
StartupRequest TelnetActivate_Click(Context& ctx);
// The connect procedure: closes the socket and starts an attempt with the time limit running.
void telnetconnect(Context& ctx);
void Winsock1_Connect(Context& ctx);
void Timer3_Timer(Context& ctx);
void TelnetActiveLabel_DblClick(Context& ctx);
void stoptelnetconnection_Click(Context& ctx);
void telnetreconnect_Click(Context& ctx);
// The Ports menu's "Follow the tracked units on APRS-IS": on an open connection the server is
// given the filter anew at once.
void telnetfollowunits_Click(Context& ctx);
// Sends "#filter <whole filter>" when the connection is live and the filter the slots give is not
// the one the server holds.
void sendFilterIfChanged(Context& ctx);

// The server's answer to the login, "# logresp N0CALL verified, server T2TEST": the login
// name is noted as verified for this connection when the answer names it and says "verified"
// ("unverified" for a "pass -1" login, whose packets the server drops).
void readLoginResponse(Context& ctx, std::string_view line);
// The login name the live connection was verified for; "" when it is not live or not verified.
std::string verifiedTelnetLogin(Context& ctx);

// A telnet start: an attempt, unless one is under way or the connection is live.
void startTelnetAtLaunch(Context& ctx);

// The socket's events, as the devices report them.
void telnetDataArrived(Context& ctx);
// A read error, the server ending the connection, or silence.
void telnetConnectionLost(Context& ctx, const DeviceFailure& failure);
void TelnetSilenceTimer_Timer(Context& ctx);
void TelnetRetryTimer_Timer(Context& ctx);

// The telnet menu entries but the connect command (installed with the start-up it runs again),
// the label's double-click and the timers.
void installTelnetHandlers(Context& ctx);

}  // namespace pinplot
