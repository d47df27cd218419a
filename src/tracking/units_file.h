// pinplot.units: the units' state kept in the working folder, so that a restart in the middle of an
// operation shows every unit as it stood (the layout is at the top of units_file.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracking/units.h"

namespace pinplot {

inline constexpr const char* kUnitsFileName = "pinplot.units";
inline constexpr const char* kUnitsOldFileName = "pinplot.units.old";

// The file as a whole: its first line, then each held unit's line followed by its track.
std::string unitsFileText(const Units& units);
// The lines that bring a file up to a change of one unit: its unit line, then the `newPoints`
// newest points of its track (all of them, after a "clear" line, when `cleared`).
std::string unitChangeLines(const Units& units, int slot, std::size_t newPoints, bool cleared);

// What a file holds, slot by slot (a slot the file does not name stays free); none when the file
// is damaged. A last line cut short (the program ended while appending it) is left out.
using SavedUnits = std::array<std::optional<Unit>, kSlotCount + 1>;
std::optional<SavedUnits> readUnitsFile(std::string_view text);

}  // namespace pinplot
