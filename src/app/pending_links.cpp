// TEMPORARY: stand-ins for the map-file writer, so that the program links while that subsystem
// is written on another branch. Delete this file (and its line in src/app/CMakeLists.txt) when
// the real definitions land.
#include "mapfiles/mapfiles.h"
#include "window/context.h"

namespace pinplot {
void makestrings(Context&) {}
void savefiles(Context&) {}
}  // namespace pinplot
