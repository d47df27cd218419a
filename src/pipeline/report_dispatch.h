// The dispatch of a classified report: its type's row (decode/report_types.h) decides the
// indication shown, what the decoder reads and the detection switches that must be on; the
// decoder's result is shown, and the report goes on through the pipeline or ends undecoded.
#pragma once

namespace pinplot {

struct Context;
struct Report;

void dispatchReport(Context& ctx, Report& report);

}  // namespace pinplot
