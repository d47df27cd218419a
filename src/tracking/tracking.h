// Station tracking: the eight unit slots, their assignment, positions, movement, last-heard and
// overdue state, and the slot editing controls.
#pragma once

#include <cstdint>
#include <optional>

namespace pinplot {

struct Context;
struct StationSlot;

void autoassign(Context& ctx);
void assigncolor(Context& ctx);
void assigntime(Context& ctx);
void assigncoords(Context& ctx);
void captureallcallsigns(Context& ctx);

// Installs the handlers of the fields this subsystem owns (slot edits, capture-all menu,
// Timer2's overdue check ...). Called once at start-up.
void installTrackingHandlers(Context& ctx);

// How the slot table shows a unit: overdue (yellow), last heard at its previous position (red).
bool shownOverdue(const StationSlot& slot);
bool shownNotMoving(const StationSlot& slot);
// Whole minutes since the slot's unit was last heard; none when it was never heard.
std::optional<std::int64_t> minutesSilent(Context& ctx, const StationSlot& slot);

}  // namespace pinplot
