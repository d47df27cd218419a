// The base map reader over Qt SQL's SQLite driver (libqt6sql6-sqlite): MBTiles files opened
// read-only (QSQLITE_OPEN_READONLY), so nothing in them is ever written.
#pragma once

#include "platform/base_map_file.h"

namespace pinplot {

class QtMbtilesFiles : public BaseMapFiles {
 public:
  std::unique_ptr<BaseMapFile> open(const std::string& path) override;
};

}  // namespace pinplot
