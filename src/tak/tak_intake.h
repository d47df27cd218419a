// CoT events from TAK clients as reports. A friendly ground unit's position (type a-f-G...)
// with a contact callsign goes through the same pipeline as a radio report: the slot whose
// callsign is "TAK:<callsign>" or the callsign itself, auto-assignment, movement, overdue, the
// data files, the board, the plot and the journal. The debug log, the shown line and the
// slot's last line hold a readable one-line form of the event:
//
//   TAK:BRAVO a-f-G-U-C 45.2 -122.1 uid ANDROID-123 course 90 speed 1.5 m/s "at the trailhead"
//   |         |         |    |          |              |         `- speed, when given
//   |         |         lat  lon        `- the sender's uid
//   |         `- type
//   `- the callsign, as the slots name a TAK unit
//
// A callsign keeps letters, digits and " -_./" (others would break a data file's fields), at
// most 20 of them. A 911 alert (b-a-o-tbl) raises the emergency of the unit it names (its
// emergency text, or the callsign of the uid its link names); its cancel (b-a-o-can) clears it.
#pragma once

#include <string>

#include "tak/cot_event.h"

namespace pinplot {

struct Context;

inline constexpr const char* kTakSlotPrefix = "TAK:";

std::string takCallsign(const std::string& contact);
std::string readableCotLine(const CotEvent& event, const std::string& callsign);
// Takes in one event read whole; returns whether it became a report or an alert.
bool takeInCotEvent(Context& ctx, const CotEvent& event);

}  // namespace pinplot
