/*
 * Carries environment values into the window state and the connection timings through one table
 * that pairs each variable name with a setter. applyEnvironment walks the table in order, asks the
 * caller's lookup for each name and hands a value it finds to that row's setter. The setters for
 * numbers and for the server parse the whole value before they write, so a malformed one leaves
 * the earlier setting intact. Login, password and server command are stored exactly as given.
 */
#include "app/environment.h"

#include <cctype>
#include <optional>
#include <string>

#include "intake/connection.h"
#include "intake/kiss_tcp_client.h"
#include "intake/telnet_client.h"
#include "messaging/messaging.h"
#include "tak/tak_links.h"
#include "window/context.h"

namespace pinplot {

namespace {

// A whole number of 1 to 9 digits.
std::optional<int> wholeNumber(const std::string& text) {
  // Nine digits at most keep std::stoi within a 32-bit int (999999999 fits), so it cannot throw;
  // an empty text is refused for the same reason.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text) {
    // A sign, blank or decimal point fails here, so "-5" and " 5" are refused. The cast matters
    // because isdigit is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(text);
}

void setServer(Context& ctx, const std::string& value) {
  const std::optional<HostPort> server = parseHostPort(value);
  // A host without a port is refused whole, so host and port change together or not at all.
  if (!server || !server->port) return;
  ctx.state.telnetremotehost = server->host;
  ctx.state.telnetremoteport = *server->port;
}

void setComPort(Context& ctx, const std::string& value) {
  const std::optional<int> number = wholeNumber(value);
  if (!number) return;
  // Both fields take the same number; zero is accepted here, unlike in the timings.
  ctx.state.comportnumber = *number;
  ctx.state.commport = *number;
}

// A duration in milliseconds for one member of the timing.
std::function<void(Context&, const std::string&)> timing(int TelnetTiming::*member) {
  return [member](Context& ctx, const std::string& value) {
    const std::optional<int> ms = wholeNumber(value);
    if (!ms || *ms < 1) return;
    // Starts from the timing now in force, so a member set by an earlier variable survives when
    // the next one changes another.
    TelnetTiming changed = currentTelnetTiming(ctx);
    changed.*member = *ms;
    setTelnetTiming(ctx, changed);
  };
}

std::function<void(Context&, const std::string&)> kissTiming(int KissTiming::*member) {
  return [member](Context& ctx, const std::string& value) {
    const std::optional<int> ms = wholeNumber(value);
    if (!ms || *ms < 1) return;
    KissTiming changed = currentKissTiming(ctx);
    changed.*member = *ms;
    setKissTiming(ctx, changed);
  };
}

std::function<void(Context&, const std::string&)> takTiming(int TakTiming::*member) {
  return [member](Context& ctx, const std::string& value) {
    const std::optional<int> ms = wholeNumber(value);
    if (!ms || *ms < 1) return;
    TakTiming changed = currentTakTiming(ctx);
    changed.*member = *ms;
    setTakTiming(ctx, changed);
  };
}

void setTimedPostInterval(Context& ctx, const std::string& value) {
  const std::optional<int> ms = wholeNumber(value);
  // "0" is ignored and the timer keeps its interval.
  if (ms && *ms > 0) ctx.state.Timer1.setInterval(*ms);
}

// "FIRST,LONGEST,GIVEUP" in seconds: the retry schedule of messages ("30,600,1800" is the real one).
void setMessageRetry(Context& ctx, const std::string& value) {
  // In "30,600,1800" the commas are at 2 and 6, which gives 30, 600 and 1800. A third comma would
  // land in the middle part, which wholeNumber then refuses.
  const std::size_t a = value.find(','), b = value.rfind(',');
  if (a == std::string::npos || a == b) return;
  const std::optional<int> first = wholeNumber(value.substr(0, a));
  const std::optional<int> longest = wholeNumber(value.substr(a + 1, b - a - 1));
  const std::optional<int> giveUp = wholeNumber(value.substr(b + 1));
  // The longest pause may equal the first but not be shorter.
  if (!first || !longest || !giveUp || *first < 1 || *longest < *first || *giveUp < 1) return;
  setMessageTiming(ctx, MessageTiming{*first, *longest, *giveUp});
}

// The debug log from the start, as the Help menu's switch turns it on (without its notice).
void setDebugLog(Context& ctx, const std::string& value) {
  if (value != "1") return;
  ctx.state.debuglog.setVisible(true);
  ctx.state.toggledebuglog.setChecked(true);
}

struct Variable {
  const char* name;
  std::function<void(Context&, const std::string&)> apply;
};

const Variable kVariables[] = {
    {"PINPLOT_COMPORT", setComPort},
    {"PINPLOT_TELNET_SERVER", setServer},
    {"PINPLOT_TELNET_LOGIN", [](Context& c, const std::string& v) { c.state.telnetlogin = v; }},
    {"PINPLOT_TELNET_PASSWORD", [](Context& c, const std::string& v) { c.state.telnetpassword = v; }},
    {"PINPLOT_TELNET_COMMAND", [](Context& c, const std::string& v) { c.state.telnetservercommand = v; }},
    {"PINPLOT_TELNET_CONNECT_LIMIT_MS", timing(&TelnetTiming::connectLimitMs)},
    {"PINPLOT_TELNET_SILENCE_LIMIT_MS", timing(&TelnetTiming::silenceLimitMs)},
    {"PINPLOT_TELNET_RETRY_MS", timing(&TelnetTiming::firstRetryMs)},
    {"PINPLOT_TELNET_RETRY_LIMIT_MS", timing(&TelnetTiming::lastRetryMs)},
    {"PINPLOT_KISS_RETRY_MS", kissTiming(&KissTiming::firstRetryMs)},
    {"PINPLOT_KISS_RETRY_LIMIT_MS", kissTiming(&KissTiming::lastRetryMs)},
    {"PINPLOT_TAK_RETRY_MS", takTiming(&TakTiming::firstRetryMs)},
    {"PINPLOT_TAK_RETRY_LIMIT_MS", takTiming(&TakTiming::lastRetryMs)},
    {"PINPLOT_TAK_CONNECT_LIMIT_MS", takTiming(&TakTiming::connectLimitMs)},
    {"PINPLOT_TAK_HEARTBEAT_MS", takTiming(&TakTiming::heartbeatMs)},
    {"PINPLOT_TIMED_POST_MS", setTimedPostInterval},
    {"PINPLOT_DEBUG_LOG", setDebugLog},
    {"PINPLOT_MESSAGE_RETRY_S", setMessageRetry},
};

}  // namespace

void applyEnvironment(Context& ctx, const std::function<const char*(const char*)>& lookup) {
  for (const Variable& variable : kVariables) {
    // A variable set to an empty text still reaches its setter: numbers refuse it, while login,
    // password and command become empty.
    if (const char* value = lookup(variable.name)) variable.apply(ctx, value);
  }
}

}  // namespace pinplot
