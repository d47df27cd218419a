// The steps a decoded report goes through, in their fixed order, handed the report as a value:
//
//   showSignedPosition   the position gets its signs
//   autoassign           a new station takes the first free slot
//   assigncolor          the report's tracked slot, if any
//   assigntime           last heard
//   makestrings          the output record of each map format
//   assigncoords         the slot's position and movement
//   savefiles            the data files, for a report of a tracked slot; then, capturing all
//                        stations, captureallcallsigns frees the next slot in turn
//   noteEmergency        a unit's call for help, told everywhere it must be seen
//
// and the short path of a line that was not decoded.
#pragma once

namespace pinplot {

struct Context;
struct Report;

// After a decoder: a failed report ends as an undecoded line; otherwise the tracking and record
// steps run, and a report matched to a tracked slot goes to the data file writer (one report a
// moving mark under "track only moving").
void runPostDecodePipeline(Context& ctx, Report& report);
// A line that was not decoded: the report's station is dropped, a time-stamped compressed APRS
// report is kept in its capture file.
void finishUndecodedLine(Context& ctx, Report& report);

}  // namespace pinplot
