/*
 * Holds the units' values and tells listeners what changed. A setter writes its value and marks an
 * aspect bit for the slot; flush turns the gathered bits into one UnitChange per slot and hands it
 * to the listeners, at once or when the outermost Batch ends. Two setters, setLastLine and
 * setMotion, store without marking, so their values reach listeners only along with another
 * change. The track is counted apart from its length, because old points drop off.
 */
#include "tracking/units.h"

#include <stdexcept>
#include <utility>

#include "common/text.h"
#include "window/context.h"

namespace pinplot {

namespace {
// Slots count from 1 and the arrays from 0, so slot 8 is index 7. The 0 that find and firstFree
// return for "none" throws here, so callers must test for it first.
std::size_t indexOf(int slot) {
  if (slot < 1 || slot > kSlotCount) throw std::out_of_range("unit slot out of range");
  return static_cast<std::size_t>(slot - 1);
}
// The nine Aspect bits together, 1 + 2 + 4 + ... + 256 = 511. A new aspect needs this raised too,
// or restore and clearState would not announce it.
constexpr unsigned kEveryAspect = 511;
}  // namespace

const Unit& Units::operator[](int slot) const { return units_[indexOf(slot)]; }
Unit& Units::at(int slot) { return units_[indexOf(slot)]; }

int Units::find(std::string_view station) const {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (iequals(units_[indexOf(n)].callsign, station)) return n;
  }
  return 0;
}

int Units::firstFree() const {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (units_[indexOf(n)].isFree()) return n;
  }
  return 0;
}

std::uint64_t Units::trackAdded(int slot) const { return trackAdded_[indexOf(slot)]; }

void Units::subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }

void Units::mark(int slot, Aspect aspect) {
  pending_[indexOf(slot)] |= static_cast<unsigned>(aspect);
  anyPending_ = true;
  if (batchDepth_ == 0) flush();
}

// Publishes every slot's gathered aspects. A listener's own change lands in pending_ and is
// published by the loop's next round, after the change it reacted to.
void Units::flush() {
  // A change made by a listener gets here while the outer loop runs; returning leaves its bits for
  // that loop's next round.
  if (publishing_ || !anyPending_) return;
  publishing_ = true;
  bool any = true;
  // Ends only after a round that finds nothing pending, so a listener must not answer each change
  // with a new one. setPosition and setHeard mark even equal values.
  while (any) {
    any = false;
    anyPending_ = false;
    for (int n = 1; n <= kSlotCount; ++n) {
      // Emptied before the listeners run, so bits they set for this same slot survive for the next
      // round.
      const unsigned aspects = std::exchange(pending_[indexOf(n)], 0U);
      if (aspects == 0) continue;
      any = true;
      // Raised before the calls, so a listener reading revision() already sees its own change
      // counted.
      ++revision_;
      const UnitChange change{n, aspects};
      for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](*this, change);
    }
  }
  publishing_ = false;
}

Units::Batch::Batch(Units& units) : units_(units) { ++units_.batchDepth_; }
Units::Batch::~Batch() {
  if (--units_.batchDepth_ == 0) units_.flush();
}

void Units::setCallsign(int slot, std::string callsign) {
  // An equal value publishes nothing, which also stops listeners that write back what they were
  // told.
  if (at(slot).callsign == callsign) return;
  at(slot).callsign = std::move(callsign);
  mark(slot, Aspect::Callsign);
}

void Units::setTactical(int slot, std::string tactical) {
  if (at(slot).tactical == tactical) return;
  at(slot).tactical = std::move(tactical);
  mark(slot, Aspect::Tactical);
}

void Units::setTracked(int slot, bool tracked) {
  if (at(slot).tracked == tracked) return;
  at(slot).tracked = tracked;
  mark(slot, Aspect::Tracked);
}

void Units::setObject(int slot, bool object) {
  if (at(slot).object == object) return;
  at(slot).object = object;
  // Shares the Callsign aspect, as the flag says what kind of name the callsign is.
  mark(slot, Aspect::Callsign);
}

void Units::setPosition(int slot, std::optional<GeoPoint> position, std::string storedLocation) {
  Unit& unit = at(slot);
  unit.position = position;
  unit.storedLocation = std::move(storedLocation);
  mark(slot, Aspect::Position);
}

// Marks without comparing, so a repeated report with the same values is still published.
void Units::setHeard(int slot, std::int64_t minute, std::string shown, std::int64_t utc) {
  Unit& unit = at(slot);
  unit.heardMinute = minute;
  unit.heardShown = std::move(shown);
  unit.heardUtc = utc;
  mark(slot, Aspect::Heard);
}

void Units::setMovement(int slot, Movement movement) {
  if (at(slot).movement == movement) return;
  at(slot).movement = movement;
  mark(slot, Aspect::Movement);
}

void Units::setEmergency(int slot, bool emergency, std::string by) {
  // A second raise while the emergency stands changes nothing, so the first `by` is kept.
  if (at(slot).emergency == emergency) return;
  at(slot).emergency = emergency;
  at(slot).emergencyBy = emergency ? std::move(by) : std::string();
  mark(slot, Aspect::Emergency);
}

void Units::setOverdue(int slot, bool overdue) {
  if (at(slot).overdue == overdue) return;
  at(slot).overdue = overdue;
  mark(slot, Aspect::Overdue);
}

// The last line is not an aspect of its own: it changes with the report that brings a heard time.
void Units::setLastLine(int slot, std::string line) { at(slot).lastLine = std::move(line); }

void Units::setMotion(int slot, std::optional<double> courseDegrees, std::optional<double> speedKnots,
                      std::optional<double> altitudeMetres, std::string comment) {
  Unit& unit = at(slot);
  unit.courseDegrees = courseDegrees;
  unit.speedKnots = speedKnots;
  unit.altitudeMetres = altitudeMetres;
  unit.comment = std::move(comment);
}

void Units::setMessageMarks(int slot, int unread, int pending) {
  Unit& unit = at(slot);
  if (unit.unreadMessages == unread && unit.pendingMessages == pending) return;
  unit.unreadMessages = unread;
  unit.pendingMessages = pending;
  mark(slot, Aspect::Messages);
}

void Units::addTrackPoint(int slot, TrackPoint point) {
  std::deque<TrackPoint>& track = at(slot).track;
  track.push_back(point);
  // Goes on past the limit: the point after a full 10000 makes this 10001 while the track stays at
  // 10000.
  ++trackAdded_[indexOf(slot)];
  while (track.size() > kTrackLimit) track.pop_front();
  mark(slot, Aspect::Position);
}

void Units::clearTrack(int slot) {
  std::deque<TrackPoint>& track = at(slot).track;
  if (track.empty()) return;
  track.clear();
  trackAdded_[indexOf(slot)] = 0;
  mark(slot, Aspect::Position);
}

void Units::restore(int slot, Unit unit) {
  if (unit.track.size() > kTrackLimit) {
    // Drops from the front, where the oldest points are: of 10003, the first 3 go.
    unit.track.erase(unit.track.begin(),
                     unit.track.begin() + static_cast<std::ptrdiff_t>(unit.track.size() - kTrackLimit));
  }
  at(slot) = std::move(unit);
  trackAdded_[indexOf(slot)] = at(slot).track.size();
  pending_[indexOf(slot)] |= kEveryAspect;
  anyPending_ = true;
  if (batchDepth_ == 0) flush();
}

void Units::clearState(int slot) {
  Unit& unit = at(slot);
  // Starts from defaults, so a field added to Unit is forgotten here unless it is copied below.
  Unit cleared;
  cleared.callsign = unit.callsign;
  cleared.tactical = unit.tactical;
  cleared.tracked = unit.tracked;
  cleared.object = unit.object;
  // The messages outlive a fresh start of the units' state, and so do their marks.
  cleared.unreadMessages = unit.unreadMessages;
  cleared.pendingMessages = unit.pendingMessages;
  unit = std::move(cleared);
  trackAdded_[indexOf(slot)] = 0;
  pending_[indexOf(slot)] |= kEveryAspect;
  anyPending_ = true;
  if (batchDepth_ == 0) flush();
}

Units& unitsOf(Context& ctx) { return ctx.memos.of<Units>(); }

}  // namespace pinplot
