/*
 * Keeps outgoing and incoming APRS messages in memory and decides when to send, retry, give up,
 * show or acknowledge. It does no sending and reads no clock: the caller passes the time in, asks
 * which ids are due, sends them and reports each send back, which sets the next retry. An outgoing
 * message runs from queued through in flight to a final state, and the outbox's order decides
 * which message to an addressee goes first. Both boxes draw on one order counter, so their entries
 * can be sorted into a single sequence.
 */
#include "messaging/message_book.h"

#include <algorithm>

#include "common/text.h"

namespace pinplot {

namespace {

bool isInFlight(OutState state) { return state == OutState::Sent || state == OutState::SentToAprsIs; }

// Letter case is ignored in the sender only; a copy whose text differs in case counts as a new
// message.
std::string copyKey(const InMessage& m) { return upper(m.from) + "|" + m.number + "|" + m.text; }
std::string ackKey(std::string_view from, std::string_view number) { return upper(from) + "|" + std::string(number); }

}  // namespace

const char* outStateName(OutState state) {
  switch (state) {
    case OutState::Queued: return "queued";
    case OutState::Sent: return "sent";
    case OutState::SentToAprsIs: return "sent to APRS-IS";
    case OutState::Acknowledged: return "acknowledged";
    case OutState::Rejected: return "rejected";
    case OutState::TimedOut: return "timed out";
    case OutState::Cancelled: return "cancelled";
  }
  return "?";
}

bool isFinal(OutState state) { return !(state == OutState::Queued || isInFlight(state)); }

// The pause doubles with each send up to the longest. With a first retry of 30 and a longest of
// 100, sends 1, 2 and 3 give 30, 60 and 100 (120 cut down). Stopping the loop at the limit also
// keeps a large send count from overflowing.
std::int64_t retryPause(int sends, const MessageTiming& timing) {
  std::int64_t pause = timing.firstRetry;
  for (int n = 1; n < sends && pause < timing.longestRetry; ++n) pause *= 2;
  return std::min(pause, timing.longestRetry);
}

int MessageBook::queue(std::string to, std::string text, std::string number, int slot, bool toAllUnits,
                       std::int64_t now) {
  OutMessage m;
  m.id = nextId_++;
  m.to = upper(to);
  m.text = std::move(text);
  m.number = std::move(number);
  m.queuedUtc = now;
  m.slot = slot;
  m.toAllUnits = toAllUnits;
  m.order = nextOrder_++;
  outbox_.push_back(std::move(m));
  return outbox_.back().id;
}

const OutMessage* MessageBook::out(int id) const {
  for (const OutMessage& m : outbox_) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

OutMessage* MessageBook::find(int id) { return const_cast<OutMessage*>(out(id)); }

bool MessageBook::numberPending(std::string_view number) const {
  return std::any_of(outbox_.begin(), outbox_.end(),
                     [&](const OutMessage& m) { return !isFinal(m.state) && m.number == number; });
}

// Queued messages count too, so this is the first unfinished message to the addressee in outbox
// order. The pointer goes stale once the outbox changes.
const OutMessage* MessageBook::inFlightTo(std::string_view to) const {
  for (const OutMessage& m : outbox_) {
    if (!isFinal(m.state) && iequals(m.to, to)) return &m;
  }
  return nullptr;
}

bool MessageBook::hasPendingTo(std::string_view to) const { return inFlightTo(to) != nullptr; }

std::vector<int> MessageBook::dueToSend(std::int64_t now) const {
  std::vector<int> due;
  for (const OutMessage& m : outbox_) {
    // One message at a time per addressee: later ones wait until the first reaches a final state.
    if (isFinal(m.state) || inFlightTo(m.to) != &m) continue;
    if (m.state == OutState::Queued || (now >= m.nextTryUtc && now < m.firstSentUtc + timing_.giveUp)) {
      due.push_back(m.id);
    }
  }
  return due;
}

// Time runs from the first send, so a message still queued never times out.
std::vector<int> MessageBook::timeOut(std::int64_t now) {
  std::vector<int> ended;
  for (OutMessage& m : outbox_) {
    if (isInFlight(m.state) && now >= m.firstSentUtc + timing_.giveUp) {
      m.state = OutState::TimedOut;
      ended.push_back(m.id);
    }
  }
  return ended;
}

void MessageBook::markSent(int id, std::int64_t now, std::string via, bool onAir) {
  OutMessage* m = find(id);
  if (!m) return;
  // Retries leave the first send time alone; otherwise each one would push the give-up time back.
  if (m->sends == 0) m->firstSentUtc = now;
  ++m->sends;
  m->nextTryUtc = now + retryPause(m->sends, timing_);
  m->via = std::move(via);
  // Once sent on air, a message stays so even if a later retry goes only to APRS-IS.
  if (onAir || m->state == OutState::Sent) {
    m->state = OutState::Sent;
  } else {
    m->state = OutState::SentToAprsIs;
  }
}

void MessageBook::heardOnAir(int id) {
  OutMessage* m = find(id);
  if (m && m->state == OutState::SentToAprsIs) m->state = OutState::Sent;
}

bool MessageBook::sendAgainNow(int id, std::int64_t now) {
  OutMessage* m = find(id);
  if (!m) return false;
  if (isInFlight(m->state)) {
    m->nextTryUtc = now;
    return true;
  }
  if (m->state != OutState::TimedOut && m->state != OutState::Cancelled) return false;
  m->state = OutState::Queued;
  // With the count at zero, the next send sets a new first send time and a full give-up period.
  m->sends = 0;
  // Behind whatever else waits for the same addressee.
  OutMessage again = *m;
  // The copy is taken before the erase, which would leave the pointer on another element. The id
  // stays the same.
  again.order = nextOrder_++;
  outbox_.erase(outbox_.begin() + (m - outbox_.data()));
  outbox_.push_back(std::move(again));
  return true;
}

bool MessageBook::cancel(int id) {
  OutMessage* m = find(id);
  if (!m || isFinal(m->state)) return false;
  m->state = OutState::Cancelled;
  return true;
}

std::optional<int> MessageBook::answered(std::string_view from, std::string_view number, bool rejected) {
  for (OutMessage& m : outbox_) {
    if (!iequals(m.to, from) || m.number != number) continue;
    // A late answer still settles a timed-out message, but not a cancelled one.
    if (!isInFlight(m.state) && m.state != OutState::TimedOut) continue;
    m.state = rejected ? OutState::Rejected : OutState::Acknowledged;
    return m.id;
  }
  return std::nullopt;
}

std::optional<int> MessageBook::findOut(std::string_view to, std::string_view number) const {
  for (const OutMessage& m : outbox_) {
    if (iequals(m.to, to) && m.number == number) return m.id;
  }
  return std::nullopt;
}

int MessageBook::pendingOfSlot(int slot) const {
  return static_cast<int>(std::count_if(outbox_.begin(), outbox_.end(),
                                        [&](const OutMessage& m) { return m.slot == slot && !isFinal(m.state); }));
}

void MessageBook::forgetOldCopies(std::int64_t now) {
  std::erase_if(copiesSeen_, [&](const auto& entry) { return now - entry.second >= kDuplicateSeconds; });
  std::erase_if(acksSent_, [&](const auto& entry) { return now - entry.second >= kAckSpacingSeconds; });
}

MessageBook::Reception MessageBook::receive(const InMessage& message, bool ackable, std::int64_t now) {
  // Must come first: the acknowledgement test below only asks whether an entry exists, so expired
  // ones have to be gone.
  forgetOldCopies(now);
  Reception r;
  const std::string key = copyKey(message);
  const auto seen = copiesSeen_.find(key);
  const std::int64_t window = message.number.empty() ? kUnnumberedDuplicateSeconds : kDuplicateSeconds;
  r.show = seen == copiesSeen_.end() || now - seen->second >= window;
  if (r.show) {
    // Only a shown copy sets the time, so repeats don't extend the window.
    copiesSeen_[key] = now;
    inbox_.push_back(message);
    inbox_.back().order = nextOrder_++;
    if (inbox_.size() > kInboxLimit) inbox_.erase(inbox_.begin());
  }
  if (!message.number.empty()) {
    lastNumbers_[upper(message.from)] = message.number;
    // Decided apart from showing: a hidden duplicate is acknowledged again once the spacing has
    // passed, since its sender may have missed the first.
    if (ackable && !acksSent_.count(ackKey(message.from, message.number))) {
      acksSent_[ackKey(message.from, message.number)] = now;
      r.ack = true;
    }
  }
  return r;
}

void MessageBook::restore(std::vector<OutMessage> outbox, std::vector<InMessage> inbox) {
  outbox_ = std::move(outbox);
  inbox_ = std::move(inbox);
  if (inbox_.size() > kInboxLimit) inbox_.erase(inbox_.begin(), inbox_.end() - kInboxLimit);
  const auto byOrder = [](const auto& a, const auto& b) { return a.order < b.order; };
  std::stable_sort(outbox_.begin(), outbox_.end(), byOrder);
  std::stable_sort(inbox_.begin(), inbox_.end(), byOrder);
  for (OutMessage& m : outbox_) {
    // Ids are given afresh, so those held from before a restore no longer apply.
    m.id = nextId_++;
    nextOrder_ = std::max(nextOrder_, m.order + 1);
  }
  for (const InMessage& m : inbox_) {
    nextOrder_ = std::max(nextOrder_, m.order + 1);
    // Runs after the sort, so the latest number from each station wins.
    if (!m.number.empty()) lastNumbers_[upper(m.from)] = m.number;
  }
}

std::string MessageBook::lastNumberFrom(std::string_view station) const {
  const auto found = lastNumbers_.find(upper(station));
  return found == lastNumbers_.end() ? std::string() : found->second;
}

}  // namespace pinplot
