// The CoT events that tell TAK screens about a unit: its position report (PLI), and the 911
// alert raised and cancelled with its emergency. Made from the unit (tracking/units.h) as its
// changes are published; nothing is read back from the window.
//
//   unit N0CALL-7, slot C (green), tactical "Team 3", heard 02:00:00Z at 45.52345 -122.67654,
//   course 90, 10 knots, comment "en route", overdue after 60 minutes:
//   <event uid="APRS.N0CALL-7" type="a-f-G-U-C" how="m-g" time=start="...T02:00:00.000Z"
//          stale="...T03:00:00.000Z"><point lat="45.52345" lon="-122.67654" hae="9999999" .../>
//   <detail><contact callsign="Team 3"/><__group name="Green" role="Team Member"/>
//   <track course="90" speed="5.14444"/><remarks>N0CALL-7 heard 2027-01-04T02:00:00Z en route</remarks>
//
// APRS altitude is above mean sea level, not the ellipsoid: hae stays unknown (9999999).
#pragma once

#include <cstdint>
#include <string>

#include "tak/cot_event.h"
#include "window/field.h"

namespace pinplot {

struct Unit;

inline constexpr double kMetresPerSecondPerKnot = 0.514444;

// "APRS.<callsign>", or the object's name; blanks around the name are left out, inner ones
// become "_" (a uid is one word to some clients).
std::string unitUid(const Unit& unit);
// The TAK team colour nearest to `colour` (0xRRGGBB): "Blue", "Red", "Green" ...
const char* nearestTeamColour(Colour colour);

struct UnitEventFrame {
  int slot = 1;
  std::string type = kCotDefaultUnitType;  // the slot's CoT type
  int staleMinutes = 60;                   // the overdue threshold
  std::int64_t nowMs = 0;                  // when a unit never heard is sent
};

CotEvent positionEvent(const Unit& unit, const UnitEventFrame& frame);
// The alert for a unit's emergency; the cancel once it is cleared.
CotEvent alertEvent(const Unit& unit, const UnitEventFrame& frame, bool raised);

}  // namespace pinplot
