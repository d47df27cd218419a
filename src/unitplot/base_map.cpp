/*
 * Keeps one base map open in the BaseMap memo and works out which of its tiles a view needs and
 * where they land on the screen. Opening, clearing and dropping go through BaseMap::replace, so
 * the revision moves with each change and views can notice it. A tile request checks the file for
 * a change on disk before it reads; a change or a BaseMapError closes the map and tells the
 * operator, while the saved choice stays. The placing is arithmetic on the projection: the level
 * follows from the scale, the rows and columns from the view's centre.
 */
#include "unitplot/base_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dialogs.h"
#include "window/context.h"

namespace pinplot {

namespace {

// Tiles smaller than this on the screen (a level far too detailed for the view) are not drawn:
// a whole country of them would have to be read for one picture.
constexpr double kLeastTilePixels = 64;

void tellOperator(Context& ctx, const std::string& reason) {
  ctx.platform.dialogs().message(MessageBox{reason + "\rThe Unit Plot goes on without a base map.",
                                            MessageButtons::Ok, MessageIcon::Exclamation, kBaseMapTitle});
}

bool openAsBaseMap(Context& ctx, const std::string& path) {
  try {
    // The file is opened before replace runs, so when open throws, the earlier map stays open with
    // its revision unchanged.
    ctx.memos.of<BaseMap>().replace(ctx.platform.baseMaps().open(path), path);
    return true;
  } catch (const BaseMapError& error) {
    tellOperator(ctx, error.what());
    return false;
  }
}

double tileLongitude(std::int64_t column, int z) { return static_cast<double>(column) / tilesAcross(z) * 360 - 180; }

double tileLatitude(std::int64_t row, int z) {
  return latitudeOfMercator((0.5 - static_cast<double>(row) / tilesAcross(z)) * 360);
}

// Bounds with east below west, such as 170 to -170, cross the date line; they count as the whole
// world, so no column is left out.
bool goesRoundTheWorld(const GeoBounds& b) { return b.east - b.west >= 360 || b.east < b.west; }

bool tileMeetsBounds(const TileKey& key, const GeoBounds& b) {
  // Rows count from the north, so row y + 1 is the tile's southern edge. A tile that merely
  // touches the bounds does not meet them.
  if (tileLatitude(key.y + 1, key.z) >= b.north || tileLatitude(key.y, key.z) <= b.south) return false;
  if (goesRoundTheWorld(b)) return true;
  return tileLongitude(key.x + 1, key.z) > b.west && tileLongitude(key.x, key.z) < b.east;
}

// The % of C++ keeps the sign, hence the second step: column -1 of 4 gives -1, then 3, and column
// 5 gives 1.
std::int64_t wrapped(std::int64_t column, std::int64_t across) { return ((column % across) + across) % across; }

}  // namespace

void BaseMap::replace(std::unique_ptr<BaseMapFile> file, std::string path) {
  // The earlier file is destroyed here, so a pointer taken from file() before this call must not
  // be used after it.
  file_ = std::move(file);
  path_ = std::move(path);
  ++revision_;
}

bool chooseBaseMap(Context& ctx, const std::string& path) {
  if (!openAsBaseMap(ctx, path)) return false;
  ctx.state.basemap = path;
  return true;
}

void clearBaseMap(Context& ctx) {
  ctx.memos.of<BaseMap>().replace(nullptr, "");
  ctx.state.basemap.clear();
}

void openBaseMapAtStart(Context& ctx, const std::string& given) {
  if (!given.empty()) {
    ctx.state.asAct([&] { chooseBaseMap(ctx, given); });
  } else if (!ctx.state.basemap.empty()) {
    openAsBaseMap(ctx, ctx.state.basemap);
  }
}

void dropBaseMap(Context& ctx, const std::string& reason) {
  // The map is closed before the message shows, so whatever runs meanwhile finds no file and
  // cannot drop it twice.
  ctx.memos.of<BaseMap>().replace(nullptr, "");
  tellOperator(ctx, reason);
}

std::optional<std::string> baseMapChange(Context& ctx) {
  const BaseMap& map = ctx.memos.of<BaseMap>();
  if (!map.file() || !map.file()->changedSinceOpened()) return std::nullopt;
  return "The base map " + map.path() + " was changed while open.";
}

std::optional<std::string> baseMapTileBytes(Context& ctx, int z, int x, int y) {
  BaseMap& map = ctx.memos.of<BaseMap>();
  if (!map.file() || !tileExists({z, x, y})) return std::nullopt;
  if (const std::optional<std::string> change = baseMapChange(ctx)) {
    dropBaseMap(ctx, *change);
    return std::nullopt;
  }
  try {
    return map.file()->tile(z, x, y);
  } catch (const BaseMapError& error) {
    dropBaseMap(ctx, error.what());
    return std::nullopt;
  }
}

std::optional<MapTile> BaseMapTiles::tile(int z, int x, int y) {
  std::optional<std::string> bytes = baseMapTileBytes(ctx_, z, x, y);
  // Asked for after the bytes, because reading them may drop the map and leave an earlier pointer
  // dangling.
  const BaseMapFile* file = ctx_.memos.of<BaseMap>().file();
  if (!bytes || !file) return std::nullopt;
  const std::string& format = file->metadata().format;
  const char* type = format == "webp" ? "image/webp" : (format == "jpg" || format == "jpeg") ? "image/jpeg" : "image/png";
  return MapTile{std::move(*bytes), type};
}

std::optional<int> levelForView(const PlotProjection& projection, const BaseMapMetadata& metadata) {
  return nearestLevel(metadata.levels, zoomForScale(projection.pixelsPerLongitudeDegree()));
}

std::vector<TilePlacement> tilesInView(const PlotProjection& projection, int level,
                                       const std::optional<GeoBounds>& bounds) {
  // The width of 360 degrees shared among the level's tiles: at 2 pixels a degree, 16 tiles across
  // are 45 pixels each, too small to draw.
  const double size = projection.pixelsPerLongitudeDegree() * 360 / static_cast<double>(tilesAcross(level));
  if (size < kLeastTilePixels) return {};
  const std::int64_t across = tilesAcross(level);
  // The screen x of column 0's left edge. With width 800, size 300 and the centre at column 1.5 it
  // is 400 - 450 = -50, so columns 0 to 2 are in view.
  const double originX = projection.width() / 2 - tileColumnOf(projection.centre().longitude, level) * size;
  const double originY = projection.height() / 2 - tileRowOf(projection.centre().latitude, level) * size;
  const auto firstColumn = static_cast<std::int64_t>(std::floor(-originX / size));
  const auto lastColumn = static_cast<std::int64_t>(std::floor((projection.width() - originX) / size));
  // Rows stop at the grid's edges, as the map does not repeat north or south; columns run on and
  // are wrapped for the key.
  const auto firstRow = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(-originY / size)));
  const auto lastRow =
      std::min<std::int64_t>(across - 1, static_cast<std::int64_t>(std::floor((projection.height() - originY) / size)));
  std::vector<TilePlacement> tiles;
  for (std::int64_t row = firstRow; row <= lastRow; ++row) {
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
      const TileKey key{level, static_cast<int>(wrapped(column, across)), static_cast<int>(row)};
      if (bounds && !tileMeetsBounds(key, *bounds)) continue;
      // Placed by the unwrapped column: of 2 across, column 2 shows tile 0 again, one world
      // further east.
      tiles.push_back({key, originX + static_cast<double>(column) * size, originY + static_cast<double>(row) * size, size});
    }
  }
  return tiles;
}

ScreenBox boundsOnScreen(const PlotProjection& projection, const std::optional<GeoBounds>& bounds) {
  ScreenBox box{0, 0, projection.width(), projection.height()};
  if (!bounds) return box;
  box.top = std::max(box.top, projection.toScreen({bounds->north, projection.centre().longitude}).y);
  box.bottom = std::min(box.bottom, projection.toScreen({bounds->south, projection.centre().longitude}).y);
  if (goesRoundTheWorld(*bounds)) return box;
  const double west = projection.toScreen({projection.centre().latitude, bounds->west}).x;
  box.left = std::max(box.left, west);
  box.right = std::min(box.right, west + (bounds->east - bounds->west) * projection.pixelsPerLongitudeDegree());
  return box;
}

}  // namespace pinplot
