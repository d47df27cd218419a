// Temporary: stands in for the capture-all rotation until the tracking code is merged; it does
// what the rotation does first (ticks all eight tracking boxes), which the writer's tests observe.
#include "tracking/tracking.h"
#include "window/context.h"

namespace pinplot {

void captureallcallsigns(Context& ctx) {
  for (int n = 1; n <= kSlotCount; ++n) ctx.state.slots[n].callsigntrack.setValue(1);
}

}  // namespace pinplot
