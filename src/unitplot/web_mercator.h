// Web Mercator and its tile grid, as map tiles number them.
//
// At zoom level z the world is 2^z by 2^z square tiles of 256 pixels. XYZ numbering (the one
// web maps and /tiles/{z}/{x}/{y} use) counts columns x eastwards from 180 W and rows y
// southwards from 85.0511 N; MBTiles files keep TMS numbering, whose rows count northwards from
// the south edge, so the stored row is 2^z - 1 - y:
//
//   z  x     y (XYZ)  tile_row (TMS)
//   0  0     0        0              the whole world
//   12 652   1465     2630           Portland, Oregon (45.52 N, 122.68 W)
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base_map_file.h"
#include "platform/tile_source.h"

namespace pinplot {

inline constexpr int kTilePixels = 256;
// The latitude where the square Mercator world ends (atan(sinh(pi)) in degrees).
inline constexpr double kMercatorLimit = 85.0511287798;

// The Mercator ordinate of a latitude, in degrees of longitude: northwards from the equator, a
// degree there as long as a degree of longitude.
double mercatorDegrees(double latitude);
double latitudeOfMercator(double mercator);

struct TileKeyHash {
  std::size_t operator()(const TileKey& key) const {
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(key.z) << 58) ^
                                      (static_cast<std::uint64_t>(key.x) << 29) ^ static_cast<std::uint64_t>(key.y));
  }
};

// The number of tiles along each side of the world at a level.
std::int64_t tilesAcross(int z);
bool tileExists(const TileKey& key);
// tmsRow (platform/base_map_file.h) gives the row an MBTiles file stores an XYZ row under.

// Where a point lies on the tile grid of level z, in tiles (fractional) from the north-west corner.
double tileColumnOf(double longitude, int z);
double tileRowOf(double latitude, int z);

// The level whose tiles, drawn at their own 256 pixels, have `pixelsPerLongitudeDegree`: a
// fraction between two levels.
double zoomForScale(double pixelsPerLongitudeDegree);
// Of the levels a file holds, the one nearest `wanted` (the deeper one of two as near); none
// when it holds none.
std::optional<int> nearestLevel(const std::vector<int>& levels, double wanted);

}  // namespace pinplot
