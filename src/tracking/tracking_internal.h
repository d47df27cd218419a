// What the station tracking files share: the unit-state colours and the steps that one file
// calls in another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "window/field.h"
#include "window/station_slot.h"

namespace pinplot {

struct Context;
struct Report;
struct StationSlot;
class Units;

// Background of trackname and the record fields when the report matched no tracked slot.
inline constexpr Colour kNoMatchColour = 0x000000;

// callsign<n>location before any position of the slot's present station.
inline constexpr std::string_view kNoLocation = "(latitude/longitude)";

// The stored position text: first 7 characters of the latitude, ", ", first 9 of the longitude.
std::string locationText(std::string_view latitude, std::string_view longitude);

// Sets `moving` to "YES" when the unit is new (stored "0") or has moved at least 0.001 degree
// in latitude or longitude from `locationVAR` to the new signed position; otherwise leaves it.
// Never fails: a position that cannot be compared counts as not moving.
void checkmovement(const std::string& locationVAR, std::optional<double> latitude, std::optional<double> longitude,
                   std::string& moving);

// The unit's movement, in its unit and in its slot's last-heard colour; overdue follows from it.
void setSlotMovement(Context& ctx, int n, Movement movement);
void setSlotMovement(Context& ctx, Units& units, int n, Movement movement);

// Shows slot n's unit in the slot table (its location, last heard, movement, letter's line and
// emergency), as a restart or a Fresh Start leaves it.
void showUnitInSlot(Context& ctx, int n);
// The slot's last-heard box as its unit stands: the time heard, the movement's colour, or the
// emergency's mark (unit_fields.cpp).
void showLastHeard(Context& ctx, int n);
// The slot's location (and slot 1's in the Form2 mirror), and the letter's tooltip: the unit's
// last line.
void showLocation(Context& ctx, int n);
void showLastLine(Context& ctx, int n);
void showMovement(Context& ctx, int n);
void showEmergencyMark(Context& ctx, int n);
void lightEmergency(Context& ctx, int n, bool lit);
// Shows or clears the unit's emergency (set in its unit before) in its last-heard box, with the
// blinking, without telling anyone.
void showEmergency(Context& ctx, int n, bool emergency);

// Real elapsed minutes since a fixed epoch in UTC; slots never heard keep the stamp 0.
std::int64_t minuteStamp(Context& ctx);

// The overdue monitor: ages the last-heard colours and marks silent tracked slots yellow.
void Timer2_Timer(Context& ctx);

// Whether the report's unit is an object or an item, named apart from stations.
bool namesObjectOrItem(const Report& report);
void noteKindOfUnit(Context& ctx, int n, const Report& report);

// The desktop note of a unit that turned overdue after `minutes` of silence.
void notifyOverdue(Context& ctx, int n, std::int64_t minutes);
void installEmergencyHandlers(Context& ctx);

// The double-click action of CallsignID<n>: the slot is freed.
void clearSlot(Context& ctx, int n);
// The double-click action of callsign: every slot is freed, 1 to 8.
void clearAllCallsigns(Context& ctx);

void installSlotEditingHandlers(Context& ctx);
void installCaptureAllHandlers(Context& ctx);
void installOverdueMonitor(Context& ctx);

}  // namespace pinplot
