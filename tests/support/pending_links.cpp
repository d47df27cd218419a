// Temporary: definitions of procedures of subsystems not merged into this tree yet, so the
// intake and classifier tests link. Deleted when those subsystems land.
#include "decode/decoders.h"
#include "decode/post_decode.h"
#include "tracking/tracking.h"
#include "window/context.h"

namespace pinplot {
void micencoded(Context&) {}
void gpgga(Context&) {}
void APRSmoving(Context&) {}
void APRSfixed(Context&) {}
void gprmc(Context&) {}
void gpwgt(Context&) {}
void gpwpl(Context&) {}
void postdecodepipeline(Context&) {}
void notdecodedpath(Context& ctx) {
  ctx.state.dataline.clear();
  ctx.state.packetheader.clear();
  ctx.state.rawreport.clear();
}
void installTrackingHandlers(Context&) {}
}  // namespace pinplot
