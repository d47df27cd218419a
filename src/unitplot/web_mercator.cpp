/*
 * Converts between latitude, Mercator degrees and tile positions, and picks the stored tile level
 * closest to a wanted scale.
 */
#include "unitplot/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pinplot {

namespace {

constexpr double kRadian = 180 / std::numbers::pi;

}  // namespace

double mercatorDegrees(double latitude) {
  // The clamp keeps the tangent and logarithm finite at the poles and the result within about 180
  // either way; 45.52 gives about 51.2.
  const double clamped = std::clamp(latitude, -kMercatorLimit, kMercatorLimit);
  return std::log(std::tan(std::numbers::pi / 4 + clamped / kRadian / 2)) * kRadian;
}

double latitudeOfMercator(double mercator) {
  return (2 * std::atan(std::exp(mercator / kRadian)) - std::numbers::pi / 2) * kRadian;
}

std::int64_t tilesAcross(int z) { return std::int64_t{1} << z; }

bool tileExists(const TileKey& key) {
  // The level is checked first because the shift in tilesAcross is undefined for a negative one.
  if (key.z < 0 || key.z > kDeepestZoom) return false;
  const std::int64_t n = tilesAcross(key.z);
  return key.x >= 0 && key.x < n && key.y >= 0 && key.y < n;
}

double tileColumnOf(double longitude, int z) {
  // Longitude 180 gives 2^z, one past the last column.
  return (longitude + 180) / 360 * static_cast<double>(tilesAcross(z));
}

double tileRowOf(double latitude, int z) {
  return (0.5 - mercatorDegrees(latitude) / 360) * static_cast<double>(tilesAcross(z));
}

double zoomForScale(double pixelsPerLongitudeDegree) {
  return std::log2(pixelsPerLongitudeDegree * 360 / kTilePixels);
}

std::optional<int> nearestLevel(const std::vector<int>& levels, double wanted) {
  std::optional<int> best;
  for (const int level : levels) {
    const double distance = std::fabs(level - wanted);
    // The tolerance makes ties independent of list order: 11 and 12 for 11.5 give 12.
    if (!best || distance < std::fabs(*best - wanted) - 1e-9 ||
        (std::fabs(distance - std::fabs(*best - wanted)) <= 1e-9 && level > *best)) {
      best = level;
    }
  }
  return best;
}

}  // namespace pinplot
