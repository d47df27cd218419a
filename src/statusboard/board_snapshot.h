// The status board's picture of the eight units, as JSON for the page: each slot's unit in slot
// order, and the track and last position of each unit that has one. Texts
// are the window's single bytes, sent as the characters they stand for (Latin-1).
//
//   {"slots":[{"slot":1,"letter":"A","colour":"#0000ff","callsign":"KD7ABC-9","tactical":"Engine 4",
//     "lastHeard":"12/15/2026 2:30:05 PM","minutesSince":3,"state":"moving","stateColour":"#80ff80",
//     "emergency":false,"tracked":true,"track":[[45.512300,-122.676500],...],
//     "last":[45.512300,-122.676500],"message":"to KD7ABC-9: return to base (acknowledged)"}, ...]}
//   state: the slot table's word: "moving", "new", "not moving" (heard at the position it had),
//          "minor movement", "overdue", "quiet" (not heard since the last minute's tick),
//          "EMERGENCY" while the unit's emergency shows, "" for a free slot or a unit never heard
//   message: the last line of the unit's conversation, and for one of ours its state ("" for none)
//   lastHeard: the time last heard, also while the unit's emergency shows ("emergency":true)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <string>

#include "window/station_slot.h"

namespace pinplot {

struct Context;

// The most points of a unit's track the page is sent: the newest.
inline constexpr std::size_t kBoardTrackPoints = 500;

std::string boardSnapshot(Context& ctx);
// The operation as it stood at `utc`, read from its record, for the page's replay: the span of the
// record and the moment shown, then the slots of the units that had a position then.
//   {"replay":{"first":1797343200,"last":1797345005,"at":1797344206,"shown":"2026-12-15T14:16:46Z"},
//    "slots":[{"slot":1,...,"state":"overdue","emergency":true,"track":[...],"last":[...]}, ...]}
std::string replaySnapshot(Context& ctx, std::int64_t utc);
// The moment a query asks for ("at=1797344206"), the record's first when it names none.
std::string replayAnswer(Context& ctx, std::string_view query);
// A text as a JSON string, quotes included; bytes above 127 as the Latin-1 characters.
std::string jsonText(std::string_view text);

}  // namespace pinplot
