// The messages of this station, in and out, and the rules they follow, on times given by the
// caller (UTC seconds from the Clock port), so every rule runs on a fixed clock:
//
// Out: one message in flight per addressee (the others wait, queued, in order); the first
// sending as soon as a source can take it, retries 30 s after it, doubling to a 10-minute cap
// (never inside the 30 s in which digipeaters and servers drop an identical packet), and no more
// after 30 minutes: timed out. An ack or reject from the addressee (matched on the number before
// any "}") or a reply-ack in a message of theirs ends it. The operator may send one again at once
// (a timed-out one starts afresh) or cancel it.
//
//   sent at   0    30    90    210    450    930    1530     1800
//   send      1st  2nd   3rd   4th    5th    6th    7th      timed out
//
// In: a message shown once per sender, number and text within 30 minutes (a copy without a
// number within 30 s), as copies arrive by several paths; every numbered copy acknowledged,
// but one number not more than once in 30 s.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/report.h"

namespace pinplot {

inline constexpr std::int64_t kFirstRetrySeconds = 30;
inline constexpr std::int64_t kLongestRetrySeconds = 600;
inline constexpr std::int64_t kGiveUpSeconds = 30 * 60;
inline constexpr std::int64_t kDuplicateSeconds = 30 * 60;
inline constexpr std::int64_t kUnnumberedDuplicateSeconds = 30;
inline constexpr std::int64_t kAckSpacingSeconds = 30;
// The messages received that are kept (the oldest go first): a day of bulletins and messages to
// everyone on a busy feed stays well below it.
inline constexpr std::size_t kInboxLimit = 2000;

enum class OutState { Queued, Sent, SentToAprsIs, Acknowledged, Rejected, TimedOut, Cancelled };
// "queued", "sent", "sent to APRS-IS", "acknowledged", "rejected", "timed out", "cancelled".
const char* outStateName(OutState state);
// Acknowledged, rejected, timed out or cancelled: nothing more is sent.
bool isFinal(OutState state);

struct OutMessage {
  int id = 0;  // the book's own, for the window's rows
  std::string to;
  std::string text;
  std::string number;
  OutState state = OutState::Queued;
  std::string via;  // the sources of the last sending ("KISS TCP, APRS-IS")
  std::int64_t queuedUtc = 0;
  std::int64_t firstSentUtc = 0;
  std::int64_t nextTryUtc = 0;
  int sends = 0;
  int slot = 0;  // the unit it went to, 0 for none
  bool toAllUnits = false;
  std::uint64_t order = 0;  // when it was queued among everything the book holds
};

struct InMessage {
  std::int64_t utc = 0;
  std::string from;
  std::string to;
  std::string text;
  std::string number;
  LineSource source = LineSource::Telnet;
  int slot = 0;  // the unit it came from or was addressed to, 0 for none
  bool bulletin = false;
  std::uint64_t order = 0;  // when it was kept among everything the book holds
};

// The retry schedule: the real values are these; a test shortens them.
struct MessageTiming {
  std::int64_t firstRetry = kFirstRetrySeconds;
  std::int64_t longestRetry = kLongestRetrySeconds;
  std::int64_t giveUp = kGiveUpSeconds;
};

// The pause after the `sends`-th sending before the next one.
std::int64_t retryPause(int sends, const MessageTiming& timing = {});

class MessageBook {
 public:
  void setTiming(const MessageTiming& timing) { timing_ = timing; }
  const MessageTiming& timing() const { return timing_; }
  // Out.
  int queue(std::string to, std::string text, std::string number, int slot, bool toAllUnits, std::int64_t now);
  const OutMessage* out(int id) const;
  const std::vector<OutMessage>& outbox() const { return outbox_; }
  // Whether a message with this number waits for its ack (a number never handed out again then).
  bool numberPending(std::string_view number) const;
  // The messages whose turn it is to be sent now, oldest first: each addressee's one in flight
  // when it was never sent or its retry is due.
  std::vector<int> dueToSend(std::int64_t now) const;
  // Messages in flight whose 30 minutes have passed: marked timed out, and their ids given.
  std::vector<int> timeOut(std::int64_t now);
  // A sending through `via`; `onAir` when a radio took it (else APRS-IS only).
  void markSent(int id, std::int64_t now, std::string via, bool onAir);
  // Our message heard back on the air (digipeated): sent to APRS-IS becomes sent.
  void heardOnAir(int id);
  bool sendAgainNow(int id, std::int64_t now);
  bool cancel(int id);
  // An ack or reject of `number` from `from`: the message it ends, none when no message to
  // `from` with that number is unanswered.
  std::optional<int> answered(std::string_view from, std::string_view number, bool rejected);
  // The message of ours with this number to `to`, whatever its state.
  std::optional<int> findOut(std::string_view to, std::string_view number) const;
  // Whether a message to `to` waits in flight or queued.
  bool hasPendingTo(std::string_view to) const;
  // The count of pending messages of a unit's conversation.
  int pendingOfSlot(int slot) const;

  // In. What a received message asks for.
  struct Reception {
    bool show = false;  // not a copy of one shown within the duplicate window
    bool ack = false;   // numbered and addressed to this station, no ack of it in the last 30 s
  };
  Reception receive(const InMessage& message, bool ackable, std::int64_t now);
  const std::vector<InMessage>& inbox() const { return inbox_; }
  // The number of the last message heard from `station` (for the reply-ack), "" for none.
  std::string lastNumberFrom(std::string_view station) const;

  // Puts back what was kept before a restart: the messages get new ids, in their order.
  void restore(std::vector<OutMessage> outbox, std::vector<InMessage> inbox);

 private:
  const OutMessage* inFlightTo(std::string_view to) const;
  OutMessage* find(int id);
  void forgetOldCopies(std::int64_t now);

  MessageTiming timing_;
  std::vector<OutMessage> outbox_;
  std::vector<InMessage> inbox_;
  int nextId_ = 1;
  std::uint64_t nextOrder_ = 1;
  std::map<std::string, std::int64_t> copiesSeen_;  // sender|number|text -> when first shown
  std::map<std::string, std::int64_t> acksSent_;    // sender|number -> when last acknowledged
  std::map<std::string, std::string> lastNumbers_;  // sender -> number
};

}  // namespace pinplot
