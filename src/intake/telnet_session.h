// What the telnet client keeps between events (its memo), shared by its files.
#pragma once

#include <string>

#include "intake/connection.h"
#include "intake/telnet_client.h"

namespace pinplot {

struct TelnetSession : Connection {
  TelnetTiming timing;
  double lastHeard = 0;  // steady seconds
  // The filter the server holds (the login's or the last "#filter" line's), and whether a look
  // at the slots' filter waits in the event loop.
  std::string filterSent;
  bool filterCheckPosted = false;
  // The login name the server answered "verified" for on this connection; "" until it does.
  std::string verifiedLogin;
};

TelnetSession& telnetSession(Context& ctx);

// The caption of TelnetActiveLabel while an attempt is under way.
inline constexpr const char* kAttemptingCaption = "Attempting Telnet connection.....";
inline constexpr const char* kClosedCaption = "Telnet connection CLOSED";

// Ends the connection (or attempt): the complete lines it brought and that were not read yet
// stay to be read, in order; a line it broke off is dropped, so it is never joined to the first
// line of the next connection.
void endConnection(Context& ctx);
// Whether a failed connection is made again by itself (the Ports menu entry).
bool reconnectsAutomatically(const MainWindowState& s);
// Arranges the next automatic attempt after `failure`, and says when it comes.
void scheduleRetry(Context& ctx, const DeviceFailure& failure);
// Starts an attempt with the label saying so.
void attemptConnection(Context& ctx);

}  // namespace pinplot
