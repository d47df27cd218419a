/*
 * Turns the operation's record into stays, one per unit track, and answers what stood on the plot
 * at a given moment. The constructor copies points and times out of the record and attaches the
 * overdue and emergency changes to the stay they belong to. at() picks at most one stay per slot
 * through stayAt and has plotted cut it off at that moment. The searches rely on the record's
 * points and activities being in the order of time. currentReplay keeps one replay in the
 * context's memos and rebuilds it when the log's revision differs.
 */
#include "operation/replay.h"

#include <algorithm>
#include <memory>

#include "operation/operation_log.h"
#include "operation/operation_logs.h"
#include "tracking/tracking.h"
#include "window/context.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

// The state in force at `utc`: the last change at or before it.
bool stateAt(const std::vector<std::pair<std::int64_t, bool>>& changes, std::int64_t utc) {
  // Before the first change the state is false. With changes (100, true) and (200, false), 150
  // gives true and 200 gives false.
  bool state = false;
  for (const auto& [when, value] : changes) {
    if (when > utc) break;
    state = value;
  }
  return state;
}

std::int64_t firstMoment(const OperationRecord& r) {
  // INT64_MAX stands for no entry yet, so an empty list leaves the choice to the other, and two
  // empty ones give 0.
  std::int64_t first = INT64_MAX;
  if (!r.points.empty()) first = std::min(first, r.points.front().utc);
  if (!r.activities.empty()) first = std::min(first, r.activities.front().utc);
  return first == INT64_MAX ? 0 : first;
}

std::int64_t lastMoment(const OperationRecord& r) {
  std::int64_t last = 0;
  if (!r.points.empty()) last = std::max(last, r.points.back().utc);
  if (!r.activities.empty()) last = std::max(last, r.activities.back().utc);
  return last;
}

}  // namespace

OperationReplay::OperationReplay(const OperationRecord& record) : first_(firstMoment(record)), last_(lastMoment(record)) {
  for (UnitTrack& track : unitTracks(record, TimeSpan{})) {
    // The stay starts at its first point, not at the assignment. unitTracks drops tracks without
    // points, so front() has one to read, and plotted finds at least one point for a moment that
    // stayAt accepts.
    Stay stay{track.slot, track.callsign, track.tactical, track.points.front().utc, {}, {}, {}, {}};
    stay.times.reserve(track.points.size());
    stay.points.reserve(track.points.size());
    for (const RecordedPoint& p : track.points) {
      stay.times.push_back(p.utc);
      stay.points.push_back(p.at);
    }
    stays_.push_back(std::move(stay));
  }
  // Stable, so that stays of one slot keep the order in which they began; stayAt and the search
  // below take the last match and depend on it.
  std::stable_sort(stays_.begin(), stays_.end(), [](const Stay& a, const Stay& b) { return a.slot < b.slot; });
  for (const RecordedActivity& a : record.activities) {
    const bool overdue = a.what == Activity::Overdue || a.what == Activity::Back;
    const bool emergency = a.what == Activity::EmergencyRaised || a.what == Activity::EmergencyCleared;
    if (!overdue && !emergency) continue;
    // The stay of the slot's unit at that moment: the last that began by then, or the first.
    Stay* owner = nullptr;
    for (Stay& stay : stays_) {
      // With stays from 100 and 500, a change at 300 goes to the first, one at 600 to the second,
      // and one at 50 to the first, since no owner is set yet.
      if (stay.slot == a.slot && (stay.from <= a.utc || !owner)) owner = &stay;
    }
    if (!owner) continue;
    if (overdue) owner->overdue.emplace_back(a.utc, a.what == Activity::Overdue);
    if (emergency) owner->emergency.emplace_back(a.utc, a.what == Activity::EmergencyRaised);
  }
}

const OperationReplay::Stay* OperationReplay::stayAt(int slot, std::int64_t utc) const {
  const Stay* found = nullptr;
  for (const Stay& stay : stays_) {
    if (stay.slot == slot && stay.from <= utc) found = &stay;
  }
  return found;
}

PlottedUnit OperationReplay::plotted(const Stay& stay, std::int64_t utc) const {
  PlottedUnit unit;
  unit.slot = stay.slot;
  unit.letter = slotLetter(stay.slot);
  unit.callsign = stay.callsign;
  unit.tactical = stay.tactical;
  unit.colour = slotColour(stay.slot);
  const auto end = std::upper_bound(stay.times.begin(), stay.times.end(), utc);
  const auto count = static_cast<std::size_t>(end - stay.times.begin());
  unit.track.assign(stay.points.begin(), stay.points.begin() + static_cast<std::ptrdiff_t>(count));
  unit.last = unit.track.back();
  unit.overdue = stateAt(stay.overdue, utc);
  unit.emergency = stateAt(stay.emergency, utc);
  // Whole minutes since the last point heard by then: 150 seconds give 2.
  if (unit.overdue) unit.minutesSilent = (utc - stay.times[count - 1]) / 60;
  // The slot table's word for what the record holds of the state then (its movement it does not).
  unit.state = unit.emergency ? kEmergencyCaption : unit.overdue ? movementWord(Movement::Overdue) : "";
  for (const auto& [when, raised] : stay.emergency) {
    if (when > utc) break;
    if (!raised) continue;
    // Where it was when it asked: its last point heard by then.
    const auto before = std::upper_bound(stay.times.begin(), stay.times.end(), when);
    // An emergency raised before the stay's first point has no place to mark and adds none.
    if (before != stay.times.begin()) unit.emergencyRaisedAt.push_back(stay.points[static_cast<std::size_t>(before - stay.times.begin()) - 1]);
  }
  return unit;
}

std::vector<PlottedUnit> OperationReplay::at(std::int64_t utc) const {
  std::vector<PlottedUnit> units;
  for (int n = 1; n <= kSlotCount; ++n) {
    const Stay* stay = stayAt(n, utc);
    if (stay) units.push_back(plotted(*stay, utc));
  }
  return units;
}

namespace {

struct ReplayMemo {
  std::uint64_t revision = ~std::uint64_t{0};
  std::unique_ptr<OperationReplay> replay;
};

}  // namespace

// The reference points into the memo and is good only until a later call rebuilds the replay, so
// fetch it afresh instead of keeping it.
const OperationReplay& currentReplay(Context& ctx) {
  ReplayMemo& memo = ctx.memos.of<ReplayMemo>();
  OperationLog& log = operationLogOf(ctx);
  const OperationRecord& record = log.record(ctx);
  if (!memo.replay || memo.revision != log.revision()) {
    memo.replay = std::make_unique<OperationReplay>(record);
    memo.revision = log.revision();
  }
  return *memo.replay;
}

}  // namespace pinplot
