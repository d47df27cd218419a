// The base map reader over SQLite itself (libsqlite3): MBTiles files opened read-only, so
// nothing in them is ever written, and read as files from anywhere: a file that hangs a query
// (a recursive view named `tiles`, a table scanned whole) is refused with its reason, and no
// tile past kMostTileBytes is read.
#pragma once

#include <cstdint>

#include "platform/base_map_file.h"

namespace pinplot {

class SqliteMbtilesFiles : public BaseMapFiles {
 public:
  // Every query has this long, the opening's as a whole too: the event thread waits no longer.
  static constexpr int kQueryMs = 250;
  static constexpr int kOpeningMs = 1000;
  static constexpr std::int64_t kMostTileBytes = 1024 * 1024;
  std::unique_ptr<BaseMapFile> open(const std::string& path) override;
};

}  // namespace pinplot
