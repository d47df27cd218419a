/*
 * Turns a tracked unit into the CoT event for its position report or for its 911 alert. Both
 * public builders start from the same private frame, which fills in the uid, type, times, place,
 * name and team, and then add or override what differs. The frame's slot decides the team colour,
 * and its clock stands in for a unit with no heard time. Nothing is kept between calls, so the
 * result depends on the arguments alone.
 */
#include "tak/unit_events.h"

#include <array>
#include <cmath>

#include "common/datetime.h"
#include "tracking/units.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

struct TeamColour {
  const char* name;
  Colour rgb;
};

// ATAK's team colours; of two as near, the first (black, slot E, is Dark Blue, not Maroon).
constexpr std::array<TeamColour, 14> kTeamColours{{
    {"White", 0xFFFFFF}, {"Yellow", 0xFFFF00}, {"Orange", 0xFF7700}, {"Magenta", 0xFF00FF},
    {"Red", 0xFF0000}, {"Dark Blue", 0x00007F}, {"Maroon", 0x7F0000}, {"Purple", 0x800080},
    {"Blue", 0x0000FF}, {"Cyan", 0x00FFFF}, {"Teal", 0x008080}, {"Green", 0x00FF00},
    {"Dark Green", 0x007F00}, {"Brown", 0xA0714F},
}};

int channel(Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Squared distance over red, green and blue; the root is left out because only the order matters.
// The largest sum, 3 * 255 * 255 = 195075, fits an int.
int distance(Colour a, Colour b) {
  int sum = 0;
  for (const int shift : {16, 8, 0}) {
    const int d = channel(a, shift) - channel(b, shift);
    sum += d * d;
  }
  return sum;
}

// Strips spaces only, not tabs; a text of nothing but spaces gives an empty string.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int64_t heardMs(const Unit& unit, const UnitEventFrame& frame) {
  return unit.heardUtc > 0 ? unit.heardUtc * 1000 : frame.nowMs;
}

std::string remarksOf(const Unit& unit) {
  std::string remarks = trimmed(unit.callsign);
  if (unit.heardUtc > 0) remarks += " heard " + utcStamp(unit.heardUtc);
  if (!unit.comment.empty()) remarks += " " + unit.comment;
  return remarks;
}

CotEvent frameEvent(const Unit& unit, const UnitEventFrame& frame) {
  CotEvent e;
  e.uid = unitUid(unit);
  e.type = frame.type.empty() ? kCotDefaultUnitType : frame.type;
  e.timeMs = e.startMs = heardMs(unit, frame);
  // A threshold of zero or less falls back to 60 minutes. The cast comes before the
  // multiplication, so a large threshold cannot overflow an int.
  e.staleMs = e.startMs + static_cast<std::int64_t>(frame.staleMinutes > 0 ? frame.staleMinutes : 60) * 60000;
  if (unit.position) {
    e.lat = unit.position->latitude;
    e.lon = unit.position->longitude;
  }
  // A slot's tactical name starts as "Tac<n>": that is no name of the unit's.
  const bool named = !unit.tactical.empty() && unit.tactical != "Tac" + std::to_string(frame.slot);
  e.callsign = named ? unit.tactical : trimmed(unit.callsign);
  e.groupName = nearestTeamColour(slotColour(frame.slot));
  e.groupRole = "Team Member";
  return e;
}

}  // namespace

std::string unitUid(const Unit& unit) {
  std::string name = trimmed(unit.callsign);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return "APRS." + name;
}

const char* nearestTeamColour(Colour colour) {
  const TeamColour* best = &kTeamColours[0];
  for (const TeamColour& team : kTeamColours) {
    // The strict comparison keeps the earlier entry on a tie, so the table's order matters.
    if (distance(team.rgb, colour) < distance(best->rgb, colour)) best = &team;
  }
  return best->name;
}

CotEvent positionEvent(const Unit& unit, const UnitEventFrame& frame) {
  CotEvent e = frameEvent(unit, frame);
  if (unit.courseDegrees && std::isfinite(*unit.courseDegrees)) {
    // APRS gives north as 360; a CoT course is below 360.
    e.course = std::fmod(*unit.courseDegrees, 360.0);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here, while 360 has already
    // become 0.
    if (*e.course < 0) *e.course += 360;
  }
  if (unit.speedKnots && std::isfinite(*unit.speedKnots) && *unit.speedKnots >= 0) {
    e.speed = *unit.speedKnots * kMetresPerSecondPerKnot;
  }
  e.remarks = remarksOf(unit);
  return e;
}

CotEvent alertEvent(const Unit& unit, const UnitEventFrame& frame, bool raised) {
  CotEvent e = frameEvent(unit, frame);
  // Taken before the suffix is added, so the alert links to the uid that the unit's position
  // reports carry.
  e.linkUid = e.uid;
  e.uid += "-9-1-1";
  e.type = raised ? kCotAlertType : kCotCancelType;
  e.emergency = true;
  e.emergencyType = "911 Alert";
  e.emergencyCancel = !raised;
  e.emergencyText = e.callsign;
  e.groupName.clear();
  if (frame.nowMs > 0) {
    // An alert is news of its moment, whenever the unit was last heard.
    e.staleMs += frame.nowMs - e.startMs;
    // The stale time must be shifted first, while the old start is still there. Heard at 02:00
    // with 60 minutes and raised at 02:50, it moves from 03:00 to 03:50.
    e.timeMs = e.startMs = frame.nowMs;
  }
  e.remarks = remarksOf(unit);
  return e;
}

}  // namespace pinplot
