// Any bytes as an MBTiles file through the base map reader (SQLite itself, as the program uses
// it; this target needs no Qt). The first byte chooses how the file is made from the rest:
//   even: the rest, up to a NUL, is SQL run on an empty file (tables, views, triggers, blobs of
//         any size, as a hostile maker writes them); what follows the NUL asks for tiles, three
//         bytes a tile (zoom, column, row);
//   odd:  the rest is the file's own bytes (a spoilt or hand-made SQLite file); tiles 0/0/0 and
//         1/0/0..1/1/1 are asked for.
// Beyond the sanitizers' findings it checks after each run:
//   - the opening either gives a map or refuses the file (BaseMapError), within its time;
//   - a map's levels are ascending within 0..30;
//   - every tile either is at most kMostTileBytes or is left out, or refuses the file, each
//     within the time a query has.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite_mbtiles_file.h"
#include "platform/tile_source.h"

namespace {

using pinplot::SqliteMbtilesFiles;
using Clock = std::chrono::steady_clock;

void check(bool holds) {
  if (!holds) std::abort();
}

// Far beyond the reader's own limits; only a reader that does not keep them comes near.
constexpr auto kSlack = std::chrono::milliseconds(2000);

const std::string& mapPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("pinplot-mbtiles-fuzz-" + std::to_string(::getpid()) + ".mbtiles")).string();
  return path;
}

int stopBuilding(void* ends) { return Clock::now() > *static_cast<Clock::time_point*>(ends) ? 1 : 0; }

// The SQL run on a new file, as much of it as runs within a moment and without growing the file
// past a few megabytes: the maker is not what is tested.
void makeFromSql(const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(mapPath().c_str(), &db) == SQLITE_OK) {
    Clock::time_point ends = Clock::now() + std::chrono::milliseconds(200);
    sqlite3_progress_handler(db, 1000, stopBuilding, &ends);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 8 * 1024 * 1024);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_exec(db, "PRAGMA max_page_count = 2048", nullptr, nullptr, nullptr);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

void makeFromBytes(std::string_view bytes) {
  std::FILE* file = std::fopen(mapPath().c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void checkMap(pinplot::BaseMapFile& map, const std::vector<pinplot::TileKey>& asked) {
  const std::vector<int>& levels = map.metadata().levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    check(levels[i] >= 0 && levels[i] <= pinplot::kDeepestZoom && (i == 0 || levels[i - 1] < levels[i]));
  }
  for (const pinplot::TileKey& key : asked) {
    const Clock::time_point start = Clock::now();
    try {
      const std::optional<std::string> tile = map.tile(key.z, key.x, key.y);
      check(!tile || tile->size() <= static_cast<std::size_t>(SqliteMbtilesFiles::kMostTileBytes));
    } catch (const pinplot::BaseMapError&) {
      check(Clock::now() - start < std::chrono::milliseconds(SqliteMbtilesFiles::kQueryMs) + kSlack);
      return;  // the file is refused: the program drops it
    }
    check(Clock::now() - start < std::chrono::milliseconds(SqliteMbtilesFiles::kQueryMs) + kSlack);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::filesystem::remove(mapPath());
  std::vector<pinplot::TileKey> asked;
  if (data[0] % 2 == 0) {
    const std::size_t end = rest.find('\0');
    makeFromSql(std::string(rest.substr(0, end)));
    const std::string_view keys = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (std::size_t i = 0; i + 3 <= keys.size() && asked.size() < 16; i += 3) {
      const int z = static_cast<unsigned char>(keys[i]) % 4;
      const int side = 1 << z;
      asked.push_back({z, static_cast<unsigned char>(keys[i + 1]) % side, static_cast<unsigned char>(keys[i + 2]) % side});
    }
  } else {
    makeFromBytes(rest);
    asked = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  }
  SqliteMbtilesFiles reader;
  const Clock::time_point start = Clock::now();
  std::unique_ptr<pinplot::BaseMapFile> map;
  try {
    map = reader.open(mapPath());
  } catch (const pinplot::BaseMapError&) {
  }
  check(Clock::now() - start < std::chrono::milliseconds(SqliteMbtilesFiles::kOpeningMs) + kSlack);
  if (map) checkMap(*map, asked);
  return 0;
}
