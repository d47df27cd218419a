// The two ends of a classified line: the steps after a decoder has filled the current report,
// and the short path of a line that was not decoded.
#pragma once

namespace pinplot {

struct Context;

void postdecodepipeline(Context& ctx);
void notdecodedpath(Context& ctx);

}  // namespace pinplot
