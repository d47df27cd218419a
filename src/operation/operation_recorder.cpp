// What goes into the operation's record, and when:
// - a unit's track points, each once, with the time it was heard there (a Position change adds
//   the points after the last one recorded for the slot, however many share a second; a
//   restart's restore, whose track ends with that point, adds none);
// - a station put into a slot, its first report there, overdue and back, an emergency raised and
//   cleared: once per change of the unit, compared with what the record last said of the slot;
// - every message event; a message sent to every tracked unit once more as an activity;
// - a source's failure in the journal, and its first line after one.
#include <array>
#include <cmath>
#include <deque>
#include <iterator>
#include <optional>
#include <string>

#include "common/procedure_markers.h"
#include "intake/line_intake.h"
#include "messaging/message_events.h"
#include "operation/operation_log.h"
#include "platform/clock.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

// What the record last said of a slot.
struct SlotSeen {
  std::string callsign;
  bool heard = false;
  bool overdue = false;
  bool emergency = false;
  std::optional<RecordedPoint> lastPoint;
};

// The sources whose failure the record holds and whose next line it waits for.
struct SourceSeen {
  bool lost = false;
  std::string name;
};

struct RecorderState {
  bool known = false;
  std::array<SlotSeen, 9> slots{};
  std::array<SourceSeen, 5> sources{};
  std::string lastAllUnitsText;
  std::int64_t lastAllUnitsUtc = -1;
};

void takeUp(SlotSeen& seen, const RecordedActivity& a) {
  switch (a.what) {
    case Activity::Assigned:
      seen = SlotSeen{a.callsign, false, false, false, seen.lastPoint};
      break;
    case Activity::FirstHeard: seen.heard = true; break;
    case Activity::Overdue: seen.overdue = true; break;
    case Activity::Back: seen.overdue = false; break;
    case Activity::EmergencyRaised: seen.emergency = true; break;
    case Activity::EmergencyCleared: seen.emergency = false; break;
    default: break;
  }
}

RecorderState& stateOf(Context& ctx) {
  RecorderState& state = ctx.memos.of<RecorderState>();
  if (state.known) return state;
  state.known = true;
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  for (const RecordedActivity& a : record.activities) {
    if (a.slot >= 1 && a.slot <= 8) takeUp(state.slots[static_cast<std::size_t>(a.slot)], a);
  }
  for (const RecordedPoint& p : record.points) state.slots[static_cast<std::size_t>(p.slot)].lastPoint = p;
  return state;
}

std::int64_t nowUtc(Context& ctx) { return ctx.platform.clock().now().utcSeconds; }

void addActivity(Context& ctx, int slot, Activity what, const Unit& unit, std::string text = {}) {
  RecordedActivity activity{nowUtc(ctx), slot, what, unit.callsign, unit.tactical, std::move(text)};
  SlotSeen& seen = stateOf(ctx).slots[static_cast<std::size_t>(slot)];
  takeUp(seen, activity);
  operationLogOf(ctx).add(ctx, activity);
}

// The record keeps six decimals of a degree.
bool samePoint(const TrackPoint& p, const RecordedPoint& recorded) {
  return p.heardUtc == recorded.utc && std::abs(p.at.latitude - recorded.at.latitude) < 1e-6 &&
         std::abs(p.at.longitude - recorded.at.longitude) < 1e-6;
}

// The first point of the track the record does not hold yet: the one after the last recorded,
// or, where that is no longer in the track, the first heard after it.
std::deque<TrackPoint>::const_iterator firstNew(const Unit& unit, const std::optional<RecordedPoint>& last) {
  if (!last) return unit.track.begin();
  for (auto at = unit.track.end(); at != unit.track.begin(); --at) {
    if (samePoint(*std::prev(at), *last)) return at;
    if (std::prev(at)->heardUtc < last->utc) break;
  }
  auto from = unit.track.end();
  while (from != unit.track.begin() && std::prev(from)->heardUtc > last->utc) --from;
  return from;
}

void recordTrack(Context& ctx, int slot, const Unit& unit) {
  SlotSeen& seen = stateOf(ctx).slots[static_cast<std::size_t>(slot)];
  for (auto at = firstNew(unit, seen.lastPoint); at != unit.track.end(); ++at) {
    const RecordedPoint point{at->heardUtc, slot, at->at};
    operationLogOf(ctx).add(ctx, point);
    seen.lastPoint = point;
  }
}

void unitChanged(Context& ctx, const Units& units, const UnitChange& change) {
  const int n = change.slot;
  const Unit& unit = units[n];
  SlotSeen& seen = stateOf(ctx).slots[static_cast<std::size_t>(n)];
  if (change.has(Aspect::Callsign) && !unit.callsign.empty() && unit.callsign != seen.callsign) {
    addActivity(ctx, n, Activity::Assigned, unit);
  }
  if (unit.isFree()) return;
  if (change.has(Aspect::Heard) && unit.heardUtc != 0 && !seen.heard) addActivity(ctx, n, Activity::FirstHeard, unit);
  if (change.has(Aspect::Position)) recordTrack(ctx, n, unit);
  if (change.has(Aspect::Overdue) && unit.overdue != seen.overdue) {
    addActivity(ctx, n, unit.overdue ? Activity::Overdue : Activity::Back, unit);
  }
  if (change.has(Aspect::Emergency) && unit.emergency != seen.emergency) {
    addActivity(ctx, n, unit.emergency ? Activity::EmergencyRaised : Activity::EmergencyCleared, unit);
  }
}

void messageHappened(Context& ctx, const MessageEvent& event) {
  RecordedMessage message{event.utc, event.slot, event.kind, event.toAllUnits, event.from,
                          event.to,  event.number, event.text, 0};
  operationLogOf(ctx).add(ctx, message);
  if (event.kind != MessageEventKind::Sent || !event.toAllUnits) return;
  // A message to all units is sent once to each: the activity log tells it once.
  RecorderState& state = stateOf(ctx);
  if (state.lastAllUnitsText == event.text && event.utc - state.lastAllUnitsUtc < 60) return;
  state.lastAllUnitsText = event.text;
  state.lastAllUnitsUtc = event.utc;
  operationLogOf(ctx).add(ctx, RecordedActivity{event.utc, 0, Activity::MessageToAllUnits, event.from, "", event.text});
}

// The journal's words for the sources, and the source of their lines.
struct SourceName {
  const char* journalWord;
  LineSource source;
  const char* shown;
};
constexpr SourceName kSources[] = {
    {"telnet", LineSource::Telnet, "APRS-IS"},
    {"kiss", LineSource::Kiss, "KISS TNC"},
    {"port", LineSource::Serial, "TNC on the serial port"},
};

bool tellsFailure(std::string_view text) {
  for (const char* word : {"FAILED", "failed", "went away", "lost", "closed by"}) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

void journalHeard(Context& ctx, std::string_view what, std::string_view text) {
  for (const SourceName& s : kSources) {
    if (what != s.journalWord || !tellsFailure(text)) continue;
    SourceSeen& seen = stateOf(ctx).sources[static_cast<std::size_t>(s.source)];
    if (seen.lost) return;
    seen.lost = true;
    operationLogOf(ctx).add(ctx, RecordedActivity{nowUtc(ctx), 0, Activity::SourceLost, "", "",
                                                  std::string(s.shown) + ": " + std::string(text)});
  }
}

// A line of the source: a TNC on the serial port speaks text or KISS.
bool lineOf(const SourceName& s, LineSource line) {
  return line == s.source || (s.source == LineSource::Serial && line == LineSource::Kiss);
}

void lineHandled(Context& ctx, const Report& report) {
  for (const SourceName& s : kSources) {
    if (!lineOf(s, report.source)) continue;
    SourceSeen& seen = stateOf(ctx).sources[static_cast<std::size_t>(s.source)];
    if (!seen.lost) continue;
    seen.lost = false;
    operationLogOf(ctx).add(ctx, RecordedActivity{nowUtc(ctx), 0, Activity::SourceBack, "", "",
                                                  std::string(s.shown) + ": lines arrive again"});
  }
}

}  // namespace

void installOperationRecorder(Context& ctx) {
  unitsOf(ctx).subscribe([&ctx](const Units& units, const UnitChange& change) {
    ctx.errors.step(kOperationRecordMarker, [&] { unitChanged(ctx, units, change); });
  });
  subscribeMessages(ctx, [&ctx](const MessageEvent& event) {
    ctx.errors.step(kOperationRecordMarker, [&] { messageHappened(ctx, event); });
  });
  followJournal(ctx, [&ctx](std::string_view what, std::string_view text) {
    ctx.errors.step(kOperationRecordMarker, [&] { journalHeard(ctx, what, text); });
  });
  onLineHandled(ctx, [&ctx](const Report& report) {
    ctx.errors.step(kOperationRecordMarker, [&] { lineHandled(ctx, report); });
  });
}

}  // namespace pinplot
