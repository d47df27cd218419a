// Two-way APRS messages with the units: what arrives for this station (MYCALL and the other
// callsigns it lists), for a slot's tactical name, for everyone (ALL, QST, CQ) and every
// bulletin is kept, shown once, acknowledged when numbered and addressed to this station;
// what the operator sends goes through transmit.h with the numbers, retries and states of
// message_book.h. One conversation per unit (its slot) and one (slot 0) for everything else.
//
// Each message in, out, acknowledged, rejected, timed out or cancelled is one MessageEvent
// (message_events.h) and one journal line:
//
//   message: in KF7ABC-9 > N0CALL-7 {12} need water           (and a sound, a desktop note,
//   message: out N0CALL-7 > KF7ABC-9 {01} return to base         the status line, the unread
//   message: acked KF7ABC-9 {01}                                  mark of the unit's slot)
//   message: timed out KF7ABC-9 {01} return to base
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "messaging/message_book.h"

namespace pinplot {

struct Context;
struct Report;

// The messages kept, for the Messages window and the board.
const MessageBook& messageBook(Context& ctx);

// One conversation's lines in the order they were kept or queued, the newest last.
struct ConversationLine {
  bool outgoing = false;
  std::int64_t utc = 0;
  std::string from;
  std::string to;
  std::string text;
  std::string number;
  int outId = 0;      // ours: the book's id
  OutState state = OutState::Queued;  // ours: where it stands
  std::string via;    // ours: the sources of its last sending
  std::uint64_t order = 0;  // the book's order: lines are shown in it
};
std::vector<ConversationLine> conversation(Context& ctx, int slot);
// The last line of a unit's conversation, with its state ("" when it has none), for the board.
std::string lastMessageSummary(Context& ctx, int slot);

// A received line, as the intake hands it on once the pipeline is done with it.
void readMessageLine(Context& ctx, const Report& report);

// What the operator sends. `to` a callsign; the text is split into parts of 67 characters at
// most. Returns what the status line says ("" when it was queued without a word to add).
std::string sendMessage(Context& ctx, std::string_view to, std::string_view text);
// One message to the station of every tracked slot.
std::string sendToAllUnits(Context& ctx, std::string_view text);
// The operator's acts on one of ours.
void sendAgainNow(Context& ctx, int outId);
void cancelMessage(Context& ctx, int outId);
// The operator looked at a conversation: its unit's unread mark goes.
void markConversationRead(Context& ctx, int slot);

// The retry schedule (tests shorten it).
void setMessageTiming(Context& ctx, const MessageTiming& timing);
// The messages of the command line ("CALL:TEXT" each), sent once the start-up is over.
void sendMessagesOfCommandLine(Context& ctx, const std::vector<std::string>& messages);

// The retry timer's tick: time-outs, then whatever is due.
void MessageRetryTimer_Timer(Context& ctx);

// The My Station dialog of the Configuration menu (input boxes: callsigns, path, switches).
void mystationmenu_Click(Context& ctx);

// Subscribes to the received lines, and installs the timer's and the menu entry's handlers.
void installMessaging(Context& ctx);

}  // namespace pinplot
