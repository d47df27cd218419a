// Temporary stand-ins for procedures of subsystems not merged into this tree yet, so the tests
// link. makestrings and savefiles leave the first mark the real procedures leave (a txfstring
// record, the first status text of the writer). Deleted when those subsystems land.
#include "mapfiles/mapfiles.h"
#include "window/context.h"

namespace pinplot {

void makestrings(Context& ctx) {
  ctx.state.txfstring.setText("txf record of " + ctx.state.callsign.text() + " at " + ctx.state.latitude.text());
}

void savefiles(Context& ctx) { ctx.state.PGMmessage.setText("Saving Files - Dupe string check"); }
}  // namespace pinplot
