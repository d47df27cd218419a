// The base map under the Unit Plot: an MBTiles file of raster tiles chosen by the operator (the
// Unit Plot's "Base map…", or --base-map FILE), saved as the BASEMAP record, opened read-only
// through the platform's reader. While one is open the plot is Web Mercator and shows the tiles
// of the level nearest its scale.
//
// A file that cannot be used (not SQLite, no tiles table, vector tiles) or that changes while it
// is open is dropped with a message; the plot carries on without a base map, and nothing else
// changes, the saved choice included.
//
// Other views serve the same file: baseMapTileBytes gives a tile's stored bytes in XYZ numbering
// (as /tiles/{z}/{x}/{y} asks for them).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base_map_file.h"
#include "platform/tile_source.h"
#include "unitplot/unit_plot.h"
#include "unitplot/web_mercator.h"

namespace pinplot {

struct Context;

inline constexpr const char* kBaseMapTitle = "PINPLOT - Base map";

// The open base map, kept for the program's life (a memo).
class BaseMap {
 public:
  BaseMapFile* file() const { return file_.get(); }
  const std::string& path() const { return path_; }
  // Counts each open and close, so a view drops what it drew from the file before.
  std::uint64_t revision() const { return revision_; }
  void replace(std::unique_ptr<BaseMapFile> file, std::string path);

 private:
  std::unique_ptr<BaseMapFile> file_;
  std::string path_;
  std::uint64_t revision_ = 0;
};

// Opens `path` as the base map and saves the choice; on failure tells the operator why and keeps
// what was shown before. True when it opened.
bool chooseBaseMap(Context& ctx, const std::string& path);
// Shows no base map from now on, saved so.
void clearBaseMap(Context& ctx);
// At the end of the start-up: the file given on the command line, chosen as the operator
// chooses one; without one, the file saved as BASEMAP, whose failure leaves it saved.
void openBaseMapAtStart(Context& ctx, const std::string& given);
// Drops the open base map with the message `reason` ("The base map ... was changed while open.");
// the saved choice stays.
void dropBaseMap(Context& ctx, const std::string& reason);
// The reason to drop the open base map now, if it changed on disk since it was opened.
std::optional<std::string> baseMapChange(Context& ctx);

// A tile's bytes as stored (PNG, JPEG or WebP) in XYZ numbering; none when no base map is open,
// the numbers lie outside the grid, or the file has no such tile. A file that fails or changed is
// dropped (with its message) and gives none.
std::optional<std::string> baseMapTileBytes(Context& ctx, int z, int x, int y);

// The chosen base map's tiles as the status board's map asks for them, with their image type.
class BaseMapTiles : public TileSource {
 public:
  explicit BaseMapTiles(Context& ctx) : ctx_(ctx) {}
  std::optional<MapTile> tile(int z, int x, int y) override;

 private:
  Context& ctx_;
};

// One tile as the view draws it: its key and its square on the screen, in pixels.
struct TilePlacement {
  TileKey key;
  double left = 0;
  double top = 0;
  double size = 0;
};

// The level drawn for a view: of the levels the file holds, the one nearest the view's scale.
std::optional<int> levelForView(const PlotProjection& projection, const BaseMapMetadata& metadata);
// The tiles of `level` that meet both the view and the map's bounds, the world repeated east and
// west; none when the level's tiles would be too small on screen to be worth drawing.
std::vector<TilePlacement> tilesInView(const PlotProjection& projection, int level,
                                       const std::optional<GeoBounds>& bounds);

// The map's bounds on the screen, outside which nothing of the map is drawn: left, top, right,
// bottom in pixels. Bounds that go all the way round the world set no left or right edge.
struct ScreenBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};
ScreenBox boundsOnScreen(const PlotProjection& projection, const std::optional<GeoBounds>& bounds);

}  // namespace pinplot
