/*
 * Carries messages between the operator, the air and the MessageBook, which decides what is shown,
 * acknowledged, due or timed out. Each handled line goes through readMessageLine, which ends one
 * of our messages or receives one of theirs; each text to send goes through queueMessage, which
 * numbers its parts and queues them. Sending is left to pumpOutbox, run after a queueing, an
 * answer or a cancel and on the retry timer, which also renews the marks and the stored file. The
 * book, the unread counts and the numbers live in one Messaging in the Context's memos.
 */
#include "messaging/messaging.h"

#include <array>
#include <optional>

#include "common/text.h"
#include "decode/report.h"
#include "intake/line_intake.h"
#include "messaging/aprs_message.h"
#include "messaging/message_events.h"
#include "messaging/message_numbers.h"
#include "messaging/message_split.h"
#include "messaging/message_store.h"
#include "messaging/transmit.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "tracking/units.h"
#include "window/click_handler.h"
#include "window/journal.h"

namespace pinplot {

namespace {

struct Messaging {
  MessageBook book;
  std::optional<MessageNumbers> numbers;  // loaded from the folder at the first message out
  // Index 0 counts messages that belong to no unit, 1 and up those of the slots.
  std::array<int, kSlotCount + 1> unread{};
  std::string lastWhy;  // the reason last shown for a message that could not go
  std::string saved;    // what the folder holds
};

Messaging& messaging(Context& ctx) { return ctx.memos.of<Messaging>(); }
std::int64_t nowUtc(Context& ctx) { return ctx.platform.clock().now().utcSeconds; }

bool isOwn(Context& ctx, std::string_view station) {
  for (const std::string& call : ownCallsigns(ctx.state)) {
    if (iequals(call, station)) return true;
  }
  return false;
}

bool isForEveryone(std::string_view addressee) {
  return iequals(addressee, "ALL") || iequals(addressee, "QST") || iequals(addressee, "CQ");
}

int slotOfTactical(Context& ctx, std::string_view name) {
  const Units& units = unitsOf(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    if (!units[n].tactical.empty() && iequals(trimBlanks(units[n].tactical), name)) return n;
  }
  return 0;
}

void showMarks(Context& ctx) {
  Messaging& m = messaging(ctx);
  Units& units = unitsOf(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    const int pending = m.book.pendingOfSlot(n);
    // Compared first, as this runs at each timer tick and setMessageMarks is only for a real
    // change.
    if (units[n].unreadMessages != m.unread[n] || units[n].pendingMessages != pending) {
      units.setMessageMarks(n, m.unread[n], pending);
    }
  }
}

LineSource eventSource(const Transmission& t) {
  // An event holds one source, so a sending through several is told under the first of them.
  if (t.sources.empty()) return LineSource::Telnet;
  switch (t.sources.front()) {
    case TxSource::KissTcp:
    case TxSource::KissSerial: return LineSource::Kiss;
    case TxSource::TextTnc: return LineSource::Serial;
    case TxSource::AprsIs: return LineSource::Telnet;
  }
  return LineSource::Telnet;
}

void tell(Context& ctx, MessageEventKind kind, const OutMessage& out, std::string_view who,
          LineSource source = LineSource::Telnet) {
  // `who` is the acting station: ours for a sending, timeout or cancel, the addressee for an ack
  // or reject; `to` stays the addressee of the message in both cases.
  MessageEvent event{.kind = kind, .utc = nowUtc(ctx), .from = std::string(who), .to = out.to,
                     .number = out.number, .text = out.text, .source = source, .slot = out.slot,
                     .toAllUnits = out.toAllUnits};
  publishMessage(ctx, event);
}

void transmitOut(Context& ctx, int id) {
  Messaging& m = messaging(ctx);
  const OutMessage* out = m.book.out(id);
  if (!out) return;
  // The number last heard from the addressee goes along as a reply-ack, so this sending also
  // confirms their message.
  const std::string information =
      aprsMessageField(out->to, out->text, out->number, m.book.lastNumberFrom(out->to));
  const Transmission t = transmitInformation(ctx, information);
  MainWindowState& s = ctx.state;
  // Nothing is marked in the book, so the message stays due and the next pump tries again; the
  // reason is shown only when it differs from the last one, not at each tick.
  if (!t.sent()) {
    const std::string why = "Message to " + out->to + " queued: " + t.why;
    if (why != m.lastWhy) s.PGMmessage.setText(why);
    m.lastWhy = why;
    return;
  }
  m.lastWhy.clear();
  // Read before markSent, which counts this sending; after the second one sends is 2 and the line
  // shows "retry 1".
  const bool first = out->sends == 0;
  m.book.markSent(id, nowUtc(ctx), t.via(), t.onAir);
  out = m.book.out(id);
  s.PGMmessage.setText("Message {" + out->number + "} to " + out->to + " " + outStateName(out->state) +
                       " via " + t.via() + (first ? "" : " (retry " + std::to_string(out->sends - 1) + ")"));
  // Retries end here: the journal and the listeners hear of a first sending only.
  if (!first) return;
  journalEvent(ctx, "message", "out " + ownCallsign(s) + " > " + out->to + " {" + out->number + "} " + out->text);
  tell(ctx, MessageEventKind::Sent, *out, ownCallsign(s), eventSource(t));
}

void timeOutMessages(Context& ctx) {
  Messaging& m = messaging(ctx);
  // The book has already marked these timed out when it gives their ids, so a later pump does not
  // report them again.
  for (int id : m.book.timeOut(nowUtc(ctx))) {
    const OutMessage& out = *m.book.out(id);
    ctx.state.PGMmessage.setText("Message {" + out.number + "} to " + out.to + " timed out: no ack in 30 minutes");
    journalEvent(ctx, "message", "timed out " + out.to + " {" + out.number + "} " + out.text);
    tell(ctx, MessageEventKind::TimedOut, out, ownCallsign(ctx.state));
  }
}

// Writes the messages to the folder when they changed since the last write.
void saveMessages(Context& ctx) {
  Messaging& m = messaging(ctx);
  StoredMessages stored{m.unread, m.book.outbox(), m.book.inbox()};
  std::string text = writeStoredMessages(stored);
  if (text == m.saved) return;
  // `saved` follows only a write that succeeded; after a failure the next call finds a difference
  // and writes again.
  if (ctx.errors.step(" in SUB SAVEMESSAGES ", [&] { ctx.dir.replaceAtomically(kMessageStoreFileName, text); })) {
    m.saved = std::move(text);
  }
}

void loadMessages(Context& ctx) {
  Messaging& m = messaging(ctx);
  std::optional<std::string> text;
  ctx.errors.step(" in SUB LOADMESSAGES ", [&] { text = ctx.dir.readIfExists(kMessageStoreFileName); });
  if (!text) return;
  StoredMessages stored = readStoredMessages(*text);
  m.unread = stored.unread;
  m.book.restore(std::move(stored.outbox), std::move(stored.inbox));
  // Taken from the restored book and not from the file's text, so loading alone, even with records
  // passed over, counts as no change.
  m.saved = writeStoredMessages({m.unread, m.book.outbox(), m.book.inbox()});
}

bool anyPending(const MessageBook& book) {
  for (const OutMessage& out : book.outbox()) {
    if (!isFinal(out.state)) return true;
  }
  return false;
}

void pumpOutbox(Context& ctx) {
  // Timed-out messages are ended first, so they are not sent once more and the next one queued for
  // the same addressee can go in this pass.
  timeOutMessages(ctx);
  Messaging& m = messaging(ctx);
  // dueToSend gives a list of its own, so marking messages sent within the loop does not disturb
  // it.
  for (int id : m.book.dueToSend(nowUtc(ctx))) transmitOut(ctx, id);
  ctx.state.MessageRetryTimer.setEnabled(anyPending(m.book));
  showMarks(ctx);
  saveMessages(ctx);
}

void sendAck(Context& ctx, std::string_view to, std::string_view number) {
  if (!isSendableAddressee(to)) return;
  // An ack is not queued or retried; a further copy from the sender is what brings another.
  const Transmission t = transmitInformation(ctx, aprsAckField(to, number));
  if (!t.sent()) ctx.state.PGMmessage.setText("Ack to " + std::string(to) + " not sent: " + t.why);
}

void answerOurs(Context& ctx, std::string_view from, std::string_view number, bool rejected, LineSource source) {
  Messaging& m = messaging(ctx);
  const std::optional<int> id = m.book.answered(from, number, rejected);
  if (!id) return;  // an ack of a number never sent, or of one already answered
  const OutMessage& out = *m.book.out(*id);
  const char* word = rejected ? "rejected" : "acked";
  ctx.state.PGMmessage.setText("Message {" + out.number + "} to " + out.to + " " + (rejected ? "rejected" : "acknowledged"));
  journalEvent(ctx, "message", std::string(word) + " " + out.to + " {" + out.number + "}");
  tell(ctx, rejected ? MessageEventKind::Rejected : MessageEventKind::Acknowledged, out, from, source);
  pumpOutbox(ctx);  // the next one queued for that station may go now
}

std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  return out;
}

void announce(Context& ctx, const InMessage& in) {
  MainWindowState& s = ctx.state;
  // The window, journal and notification get control bytes as blanks; the event below carries the
  // text as received.
  const std::string text = printable(in.text);
  s.PGMmessage.setText("Message from " + in.from + " to " + in.to + ": " + text);
  journalEvent(ctx, "message", "in " + in.from + " > " + in.to + (in.number.empty() ? "" : " {" + in.number + "}") +
                                   " " + text);
  ctx.beepIfSoundOn();
  ctx.platform.notifier().notify({.summary = "Message from " + in.from, .body = text});
  publishMessage(ctx, MessageEvent{.kind = MessageEventKind::Received, .utc = in.utc, .from = in.from, .to = in.to,
                                   .number = in.number, .text = in.text, .source = in.source, .slot = in.slot});
}

bool concernsThisStation(Context& ctx, const AprsMessage& message) {
  return message.kind == AprsMessageKind::Bulletin || isOwn(ctx, message.addressee) ||
         isForEveryone(message.addressee) || slotOfTactical(ctx, message.addressee) != 0;
}

void receiveMessage(Context& ctx, const AprsMessage& message, std::string_view from, LineSource source) {
  Messaging& m = messaging(ctx);
  // Only a message to one of our callsigns is acknowledged; those to everyone or to a tactical
  // name are shown without an ack.
  const bool toUs = isOwn(ctx, message.addressee);
  // Done before the duplicate check, so the reply-ack in a repeated copy still ends our message.
  if (toUs && !message.replyAck.empty()) answerOurs(ctx, from, message.replyAck, false, source);
  int slot = unitsOf(ctx).find(from);
  // The sender's own slot comes first, the unit addressed by tactical name second; 0 puts the
  // message with those of no unit.
  if (slot == 0) slot = slotOfTactical(ctx, message.addressee);
  InMessage in{.utc = nowUtc(ctx), .from = upper(from), .to = message.addressee, .text = message.text,
               .number = message.number, .source = source, .slot = slot,
               .bulletin = message.kind == AprsMessageKind::Bulletin};
  // A replay of recorded lines answers nobody.
  const bool ackable = toUs && source != LineSource::Import && isSendableAddressee(from);
  const MessageBook::Reception r = m.book.receive(in, ackable, in.utc);
  // Comes before the check of `show`: a copy already shown still needs its ack, as the sender
  // repeats it when the first was lost.
  if (r.ack) sendAck(ctx, from, message.number);
  if (!r.show) return;
  ++m.unread[slot];
  announce(ctx, in);
  showMarks(ctx);
  saveMessages(ctx);
}

// The innermost packet of a third-party packet, uncut: "}FROM>TO,TCPIP,IGATE*::N0CALL   :hi{1".
std::string_view innermost(std::string_view line) {
  // Each pass drops one outer header with its ":}", so "A>B:}C>D::N0CALL   :hi" becomes
  // "C>D::N0CALL   :hi". After four layers a line still wrapped is returned as it is, and
  // heardMessage finds no message in it.
  for (int depth = 0; depth < 4; ++depth) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon + 1 >= line.size() || line[colon + 1] != '}') break;
    line = line.substr(colon + 2);
  }
  return line;
}

// A text TNC back in command mode prints its prompt, and what it hears next lands on the same
// line: "cmd:KF7ABC-9>APRS::N0CALL-7 :ack01".
std::string_view withoutPrompts(std::string_view line) {
  while (istartsWith(line, "cmd:")) line.remove_prefix(4);
  return line;
}

void noteSkipped(Context& ctx, LineSource source, std::string_view why) {
  noteInDebugLog(ctx, source, std::string("message skipped: ") + std::string(why));
}

}  // namespace

const MessageBook& messageBook(Context& ctx) { return messaging(ctx).book; }

namespace {

// `from` points into the report's text, so it must not outlive the report.
struct HeardMessage {
  std::string_view from;
  AprsMessageRead read;
};

// The sender and the message of a line whose information field is a message ("SRC>DEST::..."),
// inside a third-party packet or after a TNC's prompt too; none for any other line.
std::optional<HeardMessage> heardMessage(const Report& report) {
  const std::string_view line =
      withoutLineEnd(innermost(withoutPrompts(report.outerLine.empty() ? report.line : report.outerLine)));
  // In "KF7ABC-9>APRS::N0CALL-7 :ack01" the first colon ends the header and the second begins the
  // information field, so the sender is "KF7ABC-9" and the field read is ":N0CALL-7 :ack01".
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon + 1 >= line.size() || line[colon + 1] != ':') return std::nullopt;
  const std::size_t gt = line.substr(0, colon).find('>');
  if (gt == std::string_view::npos || gt == 0) return std::nullopt;
  return HeardMessage{line.substr(0, gt), readAprsMessage(line.substr(colon + 1))};
}

// Our own packet, heard back: on the air when a radio brought it.
void ownPacketHeard(Context& ctx, const AprsMessage& message, LineSource source) {
  MessageBook& book = messaging(ctx).book;
  const std::optional<int> id = book.findOut(message.addressee, message.number);
  if (id && !message.number.empty() && (source == LineSource::Kiss || source == LineSource::Serial)) {
    book.heardOnAir(*id);
  }
}

}  // namespace

void readMessageLine(Context& ctx, const Report& report) {
  if (report.source == LineSource::Shown) return;  // shown again on a double-click: seen already
  const std::optional<HeardMessage> heard = heardMessage(report);
  if (!heard) return;
  if (!heard->read.ok()) {
    const bool bareAck = heard->read.skip == AprsMessageSkip::AckWithoutNumber;
    noteSkipped(ctx, report.source, bareAck ? "ack without a number" : "no addressee");
    return;
  }
  const AprsMessage& message = heard->read.message;
  // Checked before the kind and the addressee, so a copy of our own packet coming back is not
  // taken for a message or ack from someone else.
  if (isOwn(ctx, heard->from)) return ownPacketHeard(ctx, message, report.source);
  // An ack or reject ends here even when it is for another station, so it is never shown as a
  // message.
  if (message.kind == AprsMessageKind::Ack || message.kind == AprsMessageKind::Reject) {
    if (isOwn(ctx, message.addressee)) {
      answerOurs(ctx, upper(heard->from), message.number, message.kind == AprsMessageKind::Reject, report.source);
    }
    return;
  }
  if (concernsThisStation(ctx, message)) receiveMessage(ctx, message, heard->from, report.source);
}

namespace {

// Returns "" when all parts are queued and otherwise the reason for the operator. The callsigns
// and the text are checked before a number is taken, so a text refused there uses none. Nothing is
// sent here: the caller runs pumpOutbox.
std::string queueMessage(Context& ctx, std::string_view to, std::string_view text, bool toAllUnits) {
  MainWindowState& s = ctx.state;
  const std::string station = upper(trimBlanks(to));
  std::string said;
  if (ownCallsign(s).empty()) {
    said = "Not sent: no callsign set (Configuration, My Station); a licence is needed to transmit";
  } else if (!isSendableAddressee(station)) {
    said = "Not sent: \"" + printable(station) + "\" is no callsign (1 to 9 letters, digits and -)";
  }
  const std::vector<std::string> parts = splitMessageText(sendableText(text));
  if (said.empty() && parts.empty()) said = "Not sent: the text is empty";
  if (!said.empty()) {
    s.PGMmessage.setText(said);
    return said;
  }
  Messaging& m = messaging(ctx);
  if (!m.numbers) m.numbers = MessageNumbers(loadLastMessageNumber(ctx.dir));
  const int slot = unitsOf(ctx).find(station);
  // Each part is a message of its own with its own number and ack; as one is in flight per
  // addressee, part 2 waits until part 1 is ended.
  for (const std::string& part : parts) {
    const std::optional<std::string> number =
        m.numbers->next([&](std::string_view n) { return m.book.numberPending(n); });
    if (!number) return "Not sent: every message number is still waiting for its ack";
    // Written for each number before its message is queued, so a restart goes on after it.
    ctx.errors.step(" in SUB SENDMESSAGE ", [&] { saveLastMessageNumber(ctx.dir, m.numbers->last()); });
    m.book.queue(station, part, *number, slot, toAllUnits, nowUtc(ctx));
  }
  return "";
}

}  // namespace

std::string sendMessage(Context& ctx, std::string_view to, std::string_view text) {
  const std::string said = queueMessage(ctx, to, text, false);
  if (said.empty()) pumpOutbox(ctx);
  return said;
}

std::string sendToAllUnits(Context& ctx, std::string_view text) {
  const Units& units = unitsOf(ctx);
  // Stands when no unit passes the test below; otherwise the last answer of queueMessage replaces
  // it, "" for success.
  std::string said = "Not sent: no tracked unit";
  for (int n = 1; n <= kSlotCount; ++n) {
    if (units[n].isFree() || !units[n].tracked || units[n].object) continue;
    said = queueMessage(ctx, units[n].callsign, text, true);
    // The units before this one keep their messages, and the pump below sends them.
    if (!said.empty()) break;
  }
  if (!said.empty()) ctx.state.PGMmessage.setText(said);
  pumpOutbox(ctx);
  return said;
}

void sendAgainNow(Context& ctx, int outId) {
  if (messaging(ctx).book.sendAgainNow(outId, nowUtc(ctx))) pumpOutbox(ctx);
}

void cancelMessage(Context& ctx, int outId) {
  Messaging& m = messaging(ctx);
  if (!m.book.cancel(outId)) return;
  const OutMessage& out = *m.book.out(outId);
  ctx.state.PGMmessage.setText("Message {" + out.number + "} to " + out.to + " cancelled");
  journalEvent(ctx, "message", "cancelled " + out.to + " {" + out.number + "}");
  tell(ctx, MessageEventKind::Cancelled, out, ownCallsign(ctx.state));
  // With this one ended, the next queued for that addressee may go at once.
  pumpOutbox(ctx);
}

void markConversationRead(Context& ctx, int slot) {
  if (slot < 0 || slot > kSlotCount) return;
  messaging(ctx).unread[slot] = 0;
  showMarks(ctx);
  saveMessages(ctx);
}

std::vector<ConversationLine> conversation(Context& ctx, int slot) {
  const MessageBook& book = messaging(ctx).book;
  std::vector<ConversationLine> lines;
  for (const InMessage& in : book.inbox()) {
    if (in.slot == slot) lines.push_back({false, in.utc, in.from, in.to, in.text, in.number, 0, OutState::Queued, "", in.order});
  }
  for (const OutMessage& out : book.outbox()) {
    if (out.slot != slot) continue;
    const std::int64_t at = out.firstSentUtc != 0 ? out.firstSentUtc : out.queuedUtc;
    lines.push_back({true, at, ownCallsign(ctx.state), out.to, out.text, out.number, out.id, out.state, out.via, out.order});
  }
  // Sorted by the book's running order and not by time, so messages of the same second keep their
  // sequence, and one queued before a reply came in stays above it though sent later.
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return lines;
}

std::string lastMessageSummary(Context& ctx, int slot) {
  const std::vector<ConversationLine> lines = conversation(ctx, slot);
  if (lines.empty()) return "";
  const ConversationLine& last = lines.back();
  if (!last.outgoing) return "from " + last.from + ": " + printable(last.text);
  return "to " + last.to + ": " + last.text + " (" + outStateName(last.state) + ")";
}

void MessageRetryTimer_Timer(Context& ctx) { pumpOutbox(ctx); }

void setMessageTiming(Context& ctx, const MessageTiming& timing) { messaging(ctx).book.setTiming(timing); }

void sendMessagesOfCommandLine(Context& ctx, const std::vector<std::string>& messages) {
  for (const std::string& message : messages) {
    // The first colon splits: "N0CALL:meet at 10:30" goes to N0CALL with the text "meet at 10:30".
    // An entry without a colon is passed over.
    const std::size_t colon = message.find(':');
    if (colon == std::string::npos) continue;
    ctx.state.asAct([&] {
      const std::string said = sendMessage(ctx, message.substr(0, colon), message.substr(colon + 1));
      if (!said.empty()) journalEvent(ctx, "message", said);
    });
  }
}

void installMessaging(Context& ctx) {
  // The handlers set here keep a reference to ctx, which must therefore outlive them.
  onLineHandled(ctx, [&ctx](const Report& report) {
    ctx.errors.step(" in SUB READMESSAGE ", [&] { readMessageLine(ctx, report); });
  });
  ctx.state.MessageRetryTimer.on(Event::Timer, [&ctx] { MessageRetryTimer_Timer(ctx); });
  onClick(ctx, ctx.state.mystationmenu, mystationmenu_Click);
  // What a run before this one kept: its conversations, and its messages still waiting for an
  // ack, whose retries go on from where they were.
  loadMessages(ctx);
  showMarks(ctx);
  // Messages restored as unfinished are not sent here; the first tick of the timer takes them up.
  ctx.state.MessageRetryTimer.setEnabled(anyPending(messaging(ctx).book));
}

}  // namespace pinplot
