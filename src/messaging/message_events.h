// What happens to APRS messages, as events other subsystems follow: the journal, the status
// board and the operation's communications log (ICS 309) subscribe; the messaging subsystem
// publishes one event per message received, sent, acknowledged, rejected or timed out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decode/report.h"

namespace pinplot {

struct Context;

enum class MessageEventKind {
  Received,      // a message or bulletin to this station, a tactical name or everyone
  Sent,          // a message of ours left through a source (first transmission)
  Acknowledged,  // the addressee acknowledged one of ours
  Rejected,      // the addressee rejected one of ours
  TimedOut,      // no acknowledgement within the retry time
  Cancelled,     // the operator cancelled one of ours
};

struct MessageEvent {
  MessageEventKind kind = MessageEventKind::Received;
  std::int64_t utc = 0;     // seconds since 1970
  std::string from;         // sending station (ours: MYCALL)
  std::string to;           // addressee as sent (callsign, tactical name, ALL, BLN1 ...)
  std::string number;       // message number ("" for none)
  std::string text;
  LineSource source = LineSource::Telnet;  // where it came in or went out
  int slot = 0;             // the unit it belongs to, 1..8; 0 for none
  bool toAllUnits = false;  // one of a message sent to every tracked unit
};

using MessageListener = std::function<void(const MessageEvent&)>;

// Listeners are kept for the program's life, called in the order they subscribed.
void subscribeMessages(Context& ctx, MessageListener listener);
void publishMessage(Context& ctx, const MessageEvent& event);

}  // namespace pinplot
