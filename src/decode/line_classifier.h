#pragma once

namespace pinplot {

struct Context;

// Repairs the line in `dataline`, finds its station and report type and runs its decoder and
// the steps after it. Never throws.
void inspectdataline(Context& ctx);

}  // namespace pinplot
