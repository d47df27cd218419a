// Map data files: the output records of every map format and the writer of the data files.
#pragma once

namespace pinplot {

struct Context;

void makestrings(Context& ctx);
void savefiles(Context& ctx);

}  // namespace pinplot
