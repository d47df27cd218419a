// Map data files: the output records of every map format and the writer of the data files.
#pragma once

#include "mapfiles/records.h"

namespace pinplot {

struct Context;
struct Report;

// The records of a report matched to a tracked slot; a report of no tracked slot gets none (the
// check of its position as a number still leaves its records).
OutputRecords makestrings(Context& ctx, const Report& report);
// Writes the report's records into the map data files.
void savefiles(Context& ctx, const Report& report, const OutputRecords& records);

}  // namespace pinplot
