// Station tracking: the eight unit slots, their assignment, positions, movement, last-heard and
// overdue state, and the slot editing controls.
#pragma once

namespace pinplot {

struct Context;

void autoassign(Context& ctx);
void assigncolor(Context& ctx);
void assigntime(Context& ctx);
void assigncoords(Context& ctx);
void captureallcallsigns(Context& ctx);

// Installs the handlers of the fields this subsystem owns (slot edits, capture-all menu,
// Timer2's overdue check ...). Called once at start-up.
void installTrackingHandlers(Context& ctx);

}  // namespace pinplot
