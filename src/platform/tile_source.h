// The tiles of the base map chosen for the Unit Plot, as the status board's map asks for them
// (/tiles/{z}/{x}/{y}: Web Mercator, zoom z, column x from the west, row y from the north).
#pragma once

#include <compare>
#include <optional>
#include <string>

namespace pinplot {

// A tile of the Web Mercator grid: zoom z, column x from the west, row y from the north (XYZ).
struct TileKey {
  int z = 0;
  int x = 0;
  int y = 0;
  auto operator<=>(const TileKey&) const = default;
};

struct MapTile {
  std::string bytes;     // the image as stored (PNG, JPEG or WebP)
  std::string mimeType;  // "image/png", "image/jpeg", "image/webp"
};

class TileSource {
 public:
  virtual ~TileSource() = default;
  // The tile, or nothing when the map holds none there.
  virtual std::optional<MapTile> tile(int z, int x, int y) = 0;
};

}  // namespace pinplot
