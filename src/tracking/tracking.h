// Station tracking: the eight unit slots, their assignment, positions, movement, last-heard and
// overdue state, and the slot editing controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pinplot {

struct Context;
struct Report;
struct StationSlot;
struct Unit;
enum class Movement;

// The tracking steps of one report, in the order the pipeline runs them.
void autoassign(Context& ctx, const Report& report);
// The slot holding the report's station once autoassign ran (the report's heldSlot), 0 for none.
int findHeldSlot(Context& ctx, const Report& report);
// Sets the report's slot: the first tracked slot holding the track name, 0 for none.
void assigncolor(Context& ctx, Report& report);
void assigntime(Context& ctx, const Report& report);
void assigncoords(Context& ctx, const Report& report);
void captureallcallsigns(Context& ctx);

// A Mic-E report's Emergency (emergency.cpp): the status line and the journal's listeners hear
// of it; a unit held in a slot is marked there until the operator clicks its last-heard box, and
// the desktop is told.
void noteEmergency(Context& ctx, const Report& report);
// Slot n's unit asks for help, or no longer does: set in the unit and shown in its last-heard box,
// with the blinking, without telling anyone.
void raiseEmergency(Context& ctx, int n);
void clearEmergency(Context& ctx, int n);
// The first emergency shown, cleared from the keyboard (Stations menu).
void clearemergencymenu_Click(Context& ctx);

// Installs the handlers of the fields this subsystem owns (slot edits, capture-all menu,
// Timer2's overdue check ...). Called once at start-up.
void installTrackingHandlers(Context& ctx);
// The units start as the slot table shows them; the operator's edits of a callsign, a tactical
// name or a tracking box change the unit.
void installUnitFields(Context& ctx);

// The units across a restart (units_keeper.cpp): each change is kept in pinplot.units as it is
// published; the start, once the settings are read, puts back the units the file holds for the
// slots' callsigns (and for slots left free) and shows them in the slot table. A damaged file is
// set aside as pinplot.units.old and the operator told.
void installUnitsKeeper(Context& ctx);
void restoreUnits(Context& ctx);
// The Fresh Start: every unit forgets its positions, track, times and emergency; the slots keep
// their callsigns.
void forgetUnitsState(Context& ctx);

// Whole minutes since the unit was last heard; none when it was never heard.
std::optional<std::int64_t> minutesSilent(Context& ctx, const Unit& unit);
// The word the journal and the status board give a unit's movement ("moving", "not moving" ...).
const char* movementWord(Movement movement);
// The word the slot table shows beside a unit's colour, which the status board and the Unit Plot
// say too: its movement's word, "EMERGENCY" while its emergency shows, "" for a free slot or a
// unit never heard that is quiet.
std::string stateWord(const Unit& unit);

}  // namespace pinplot
