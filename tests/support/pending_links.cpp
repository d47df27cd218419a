// Temporary stand-ins for the map-file writer's procedures until that subsystem is merged.
// Each leaves the first mark the real procedure leaves (makestrings a txfstring record,
// savefiles its first status text), so tests trace the calls in order from the state.
#include "mapfiles/mapfiles.h"
#include "window/context.h"

namespace pinplot {

void makestrings(Context& ctx) {
  ctx.state.txfstring.setText("txf record of " + ctx.state.callsign.text() + " at " + ctx.state.latitude.text());
}

void savefiles(Context& ctx) { ctx.state.PGMmessage.setText("Saving Files - Dupe string check"); }

}  // namespace pinplot
