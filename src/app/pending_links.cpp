// TEMPORARY: stand-ins for the decoders, the post-decode pipeline and the tracking handlers,
// so that the program links while those subsystems are written on other branches. Each
// decoder marks its report as failed, so nothing is decoded; the rest do nothing.
// Delete this file (and its line in src/app/CMakeLists.txt) when the real definitions land.
#include <string>

#include "decode/decoders.h"
#include "mapfiles/mapfiles.h"
#include "window/context.h"

namespace pinplot {

namespace {

void rejectReport(Context& ctx) {
  ctx.state.rawgpsdata.setText("ERROR " + ctx.state.rawgpsdata.text());
}

}  // namespace

void micencoded(Context& ctx) { rejectReport(ctx); }
void gpgga(Context& ctx) { rejectReport(ctx); }
void APRSmoving(Context& ctx) { rejectReport(ctx); }
void APRSfixed(Context& ctx) { rejectReport(ctx); }
void gprmc(Context& ctx) { rejectReport(ctx); }
void gpwgt(Context& ctx) { rejectReport(ctx); }
void gpwpl(Context& ctx) { rejectReport(ctx); }

void makestrings(Context&) {}
void savefiles(Context&) {}

}  // namespace pinplot
