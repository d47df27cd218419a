// What the operator sees of a report: the one place that puts a decoded report into the window's
// fields (latitude, northsouth, longitude, eastwest, the status line, the failure mark on
// rawgpsdata) and leaves the error records of a rejected one.
#pragma once

#include <string_view>

namespace pinplot {

struct Context;
struct Decoded;
struct Report;

// The failure mark the operator sees in front of rawgpsdata. Only for the eye: a station's own
// text may begin with the same letters, so the report's `failed` says whether it failed.
inline constexpr std::string_view kFailureMark = "ERROR ";
inline constexpr std::string_view kTypeMismatchNote = "Non-Critical Pinplot error 13 in rawgpsdata string below...";

// Shows the decoder's result and takes it into the report: the pieces it read (a piece it did
// not read keeps what the field showed), and for a rejection its status line, its error records
// under `marker` and the failure mark.
void showDecoded(Context& ctx, Report& report, Decoded decoded, std::string_view marker);

// The signed position shown: a southern latitude or western longitude becomes negative ("45.5"
// and "S" give "-45.5"). A text that is not a number stays as it is and leaves its record.
void showSignedPosition(Context& ctx, Report& report);

}  // namespace pinplot
