/*
 * Paints the base map's tiles under the plot, decoding each one through a bounded cache. A draw
 * first empties the cache if another map was opened or closed since, then picks the level, clips
 * to the map's bounds and paints the tiles placed in view. A file that fails ends the tiles early,
 * and the reason goes back to the caller as text.
 */
#include "unitplot/qt/base_map_layer.h"

#include <QFontMetricsF>
#include <cmath>

namespace pinplot {

namespace {

constexpr std::size_t kAbsentTileCost = 64;  // what remembering a tile the file lacks takes
const QColor kAttributionBox(255, 255, 255, 190);
const QColor kAttributionText(60, 60, 60);

// The tile's square in whole pixels, so neighbours meet without a seam.
QRect tileRect(const TilePlacement& tile) {
  const int left = static_cast<int>(std::floor(tile.left));
  const int top = static_cast<int>(std::floor(tile.top));
  // The edges are floored, not the size: a tile at 0.6 of size 256.5 ends at floor(257.1) = 257,
  // exactly where its neighbour starts.
  const int right = static_cast<int>(std::floor(tile.left + tile.size));
  const int bottom = static_cast<int>(std::floor(tile.top + tile.size));
  return {left, top, right - left, bottom - top};
}

QRectF clipOf(const ScreenBox& box) { return {box.left, box.top, box.right - box.left, box.bottom - box.top}; }

}  // namespace

const QImage& BaseMapLayer::tileImage(BaseMapFile& file, const TileKey& key) {
  if (const QImage* kept = cache_.find(key)) return *kept;
  const std::optional<std::string> bytes = file.tile(key.z, key.x, key.y);
  QImage image;
  if (bytes) {
    image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // A null image is cached too, so a missing or unreadable tile is not read again at each repaint.
  // A decoded 256 x 256 tile costs 262144 bytes, 4 a pixel.
  const std::size_t cost = image.isNull() ? kAbsentTileCost : static_cast<std::size_t>(image.sizeInBytes());
  return cache_.put(key, std::move(image), cost);
}

std::optional<std::string> BaseMapLayer::draw(QPainter& painter, const PlotProjection& projection, const BaseMap& map) {
  // Keys hold just level, column and row, so tiles of the earlier map would be taken for the new
  // one's.
  if (map.revision() != revision_) {
    cache_.clear();
    revision_ = map.revision();
  }
  BaseMapFile* file = map.file();
  if (!file) return std::nullopt;
  const BaseMapMetadata& metadata = file->metadata();
  const std::optional<int> level = levelForView(projection, metadata);
  if (!level) return std::nullopt;
  painter.save();
  painter.setClipRect(clipOf(boundsOnScreen(projection, metadata.bounds)));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  std::optional<std::string> failure;
  // Caught here so that restore still runs; otherwise the clip would also cut the tracks and
  // markers drawn next.
  try {
    for (const TilePlacement& tile : tilesInView(projection, *level, metadata.bounds)) {
      // The reference lasts until the next tile goes into the cache, which may push this one out,
      // so it is drawn at once.
      const QImage& image = tileImage(*file, tile.key);
      if (!image.isNull()) painter.drawImage(tileRect(tile), image);
    }
  } catch (const BaseMapError& error) {
    failure = error.what();
  }
  painter.restore();
  return failure;
}

void BaseMapLayer::drawAttribution(QPainter& painter, const BaseMapMetadata& metadata, double width, double height) {
  if (metadata.attribution.empty()) return;
  const QString text = QString::fromStdString(metadata.attribution);  // UTF-8, as SQLite keeps text
  const QFontMetricsF metrics(painter.font());
  const QSizeF room(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
  const QRectF box(width - room.width(), height - room.height(), room.width(), room.height());
  painter.fillRect(box, kAttributionBox);
  painter.setPen(kAttributionText);
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace pinplot
