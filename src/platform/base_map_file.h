// An offline base map: a file of raster map tiles (MBTiles), opened read-only. The adapter
// (platform/qt/mbtiles_file) reads it; the core asks it for metadata and for a tile's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pinplot {

// The deepest zoom level of the tile grid any file is expected to hold.
inline constexpr int kDeepestZoom = 30;

// An MBTiles file counts tile rows from the south (TMS), web maps from the north (XYZ): the row
// a file stores an XYZ row under, and back, is the same flip.
inline int tmsRow(int z, int y) { return static_cast<int>((std::int64_t{1} << z) - 1 - y); }

// Why a base map cannot be used: its text finishes "The base map <file> ..." for the operator.
class BaseMapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GeoBounds {
  double west = -180, south = -90, east = 180, north = 90;
};

struct BaseMapMetadata {
  std::string name;
  std::string format;  // "png", "jpg", "webp"
  std::string attribution;
  std::optional<GeoBounds> bounds;  // none: the whole world
  int minzoom = 0;
  int maxzoom = 0;
  std::vector<int> levels;  // the zoom levels that hold tiles, ascending
};

class BaseMapFile {
 public:
  virtual ~BaseMapFile() = default;
  virtual const BaseMapMetadata& metadata() const = 0;
  // The stored image of a tile in XYZ numbering; none when the file has no such tile. Throws
  // BaseMapError when the file can no longer be read.
  virtual std::optional<std::string> tile(int z, int x, int y) = 0;
  // Whether the file on disk is no longer the one opened (written, replaced, removed).
  virtual bool changedSinceOpened() = 0;
};

class BaseMapFiles {
 public:
  virtual ~BaseMapFiles() = default;
  // Opens a base map for reading only; throws BaseMapError saying why it cannot be used.
  virtual std::unique_ptr<BaseMapFile> open(const std::string& path) = 0;
};

}  // namespace pinplot
