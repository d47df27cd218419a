// APRS objects (";") and items (")"): a position that a station reports for something other
// than itself, a team without a GPS, a command post, a last known point, known by its name.
// The layouts, with real lines, are in aprs_object.cpp and aprs_item.cpp.
#pragma once

#include <cstddef>
#include <string_view>

#include "decode/report.h"

namespace pinplot {

// An object's information field, from its ";" on. A live object's position (plain or
// compressed) is a position whose `unit` is the name without its trailing blanks. A killed
// object, a name that is not 9 characters followed by "*" or "_", or a name of blanks or of
// characters outside printable ASCII is no position (no record, no slot). A live object whose
// position cannot be read is rejected as the position decoders reject it.
Decoded decodeObject(std::string_view info);

// An item's information field, from its ")" on: the same, for a name of 3 to 9 characters ended
// by "!" (live) or "_" (killed), followed at once by the position.
Decoded decodeItem(std::string_view info);

// What objects and items share, in aprs_object.cpp.
// Whether a name can stand for a unit: printable ASCII only, and not blank throughout.
bool isUnitName(std::string_view name);
// The position, plain or compressed, that begins `start` characters into the information field.
Decoded decodePositionAt(std::string_view info, std::size_t start);
// The outcome of a named report that holds no position to follow.
Decoded notPositionReport();
// The result of a named report, its unit set to the name without its trailing blanks.
Decoded namedUnit(Decoded decoded, std::string_view name);

}  // namespace pinplot
