// The classification of one received line, with what the operator sees of it: the line is
// repaired into the monitor form, its station found and shown, and the report it carries handed
// to the dispatch (report_dispatch.h). The repairs themselves are decode/line_classifier.h's.
#pragma once

#include <string>

#include "decode/report.h"

namespace pinplot {

struct Context;

// Classifies `line` from `source` and runs its report through the pipeline. Returns the report
// as the pipeline left it (its `track` is empty for a line that held no report, or whose report
// was not decoded). Never throws.
Report inspectdataline(Context& ctx, std::string line, LineSource source);

}  // namespace pinplot
