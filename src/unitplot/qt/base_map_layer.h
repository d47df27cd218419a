// The base map drawn under the Unit Plot: the tiles the plot's arithmetic places (unitplot/
// base_map.h), each read from the file and decoded once, then kept in a cache bounded in bytes
// that drops the least recently drawn first; and the map's attribution in a corner.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "unitplot/base_map.h"
#include "unitplot/lru_cache.h"

namespace pinplot {

class BaseMapLayer {
 public:
  // Room for about 500 decoded tiles of 256 x 256: several screens of 1920 x 1080.
  static constexpr std::size_t kCacheBytes = std::size_t{128} << 20;

  explicit BaseMapLayer(std::size_t cacheBytes = kCacheBytes) : cache_(cacheBytes) {}

  // Draws the open map's tiles for the view; gives the reason to drop the map when the file
  // changed or failed (the caller drops it, outside the painting).
  std::optional<std::string> draw(QPainter& painter, const PlotProjection& projection, const BaseMap& map);
  // The map's attribution, in the bottom right corner of `width` x `height`.
  static void drawAttribution(QPainter& painter, const BaseMapMetadata& metadata, double width, double height);
  // Forgets every decoded tile (the next picture reads them all again).
  void forget() { cache_.clear(); }

 private:
  // The decoded tile; a null image for a tile the file lacks or whose bytes are no image.
  const QImage& tileImage(BaseMapFile& file, const TileKey& key);

  LruCache<TileKey, QImage, TileKeyHash> cache_;
  std::uint64_t revision_ = ~std::uint64_t{0};
};

}  // namespace pinplot
