// The two ends of a classified line: the steps after a decoder has filled the current report,
// and the short path of a line that was not decoded.
#pragma once

namespace pinplot {

struct Context;

// After a decoder: a failed report ends as an undecoded line; otherwise the coordinates get
// their signs, the tracking and record steps run, and a report matched to a tracked slot goes
// to the data file writer (one report a moving mark under "track only moving").
void runPostDecodePipeline(Context& ctx);
// A line that was not decoded: the line and its station are dropped, a time-stamped compressed
// APRS report is kept in its capture file.
void finishUndecodedLine(Context& ctx);

}  // namespace pinplot
