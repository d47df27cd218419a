// MBTiles: an SQLite file of map tiles. Two tables are read, never written:
//
//   CREATE TABLE metadata (name TEXT, value TEXT);
//   CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);
//
//   metadata   name          value
//              name          Portland streets
//              bounds        -122.80,45.40,-122.50,45.65      west,south,east,north in degrees
//              minzoom       10
//              maxzoom       16
//              format        png                              png, jpg, webp; pbf is vector tiles
//              attribution   © OpenStreetMap contributors
//
//   tiles      zoom_level  tile_column  tile_row  tile_data
//              12          652          2630      <PNG bytes>   XYZ row 1465: 2^12 - 1 - 1465 = 2630
//
// tile_row counts from the south (TMS); the reader takes and gives XYZ rows (counted from the
// north) and flips them here. `tiles` may be a view over deduplicated tables; it is only read,
// and only used when each query of it answers within the time every query has.
#include "platform/sqlite/sqlite_mbtiles_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pinplot {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSqliteHeader[] = "SQLite format 3";  // the first 16 bytes, with its NUL

// What identifies the file on disk: a write, a replacement or a removal changes it.
struct FileStamp {
  off_t size = -1;
  std::int64_t modifiedNs = 0;
  ino_t inode = 0;
  dev_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {status.st_size, std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec, status.st_ino,
          status.st_dev};
}

std::string refusal(const std::string& path, const std::string& why) { return "The base map " + path + " " + why; }

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool hasSqliteHeader(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char start[sizeof kSqliteHeader] = {};
  const std::size_t read = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  return read == sizeof start && std::memcmp(start, kSqliteHeader, sizeof start) == 0;
}

std::string trimmed(std::string text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && blank(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<double> numberIn(const std::string& text) {
  const std::string part = trimmed(text);
  double value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

std::optional<GeoBounds> boundsOf(const std::string& text) {
  double values[4];
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', from);
    if ((comma == std::string::npos) != (i == 3)) return std::nullopt;
    const std::optional<double> value = numberIn(text.substr(from, comma == std::string::npos ? comma : comma - from));
    if (!value) return std::nullopt;
    values[i] = *value;
    from = comma + 1;
  }
  return GeoBounds{values[0], values[1], values[2], values[3]};
}

int wholeNumberIn(const std::string& text) {
  const std::string part = trimmed(text);
  int value = 0;
  std::from_chars(part.data(), part.data() + part.size(), value);
  return value;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(statement_, other.statement_);
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

class MbtilesFile : public BaseMapFile {
 public:
  explicit MbtilesFile(std::string path) : path_(std::move(path)) {}
  ~MbtilesFile() override {
    tileQuery_ = Statement();
    sqlite3_close_v2(db_);
  }
  MbtilesFile(const MbtilesFile&) = delete;
  MbtilesFile& operator=(const MbtilesFile&) = delete;

  void load() {
    stamp_ = stampOf(path_);
    openingEnds_ = Clock::now() + std::chrono::milliseconds(SqliteMbtilesFiles::kOpeningMs);
    openReadOnly();
    requireTilesTable();
    readMetadata();
    readLevels();
    tileQuery_ = prepare("SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
    openingEnds_.reset();
  }

  const BaseMapMetadata& metadata() const override { return metadata_; }

  std::optional<std::string> tile(int z, int x, int y) override {
    sqlite3_stmt* query = tileQuery_.get();
    sqlite3_reset(query);
    sqlite3_bind_int(query, 1, z);
    sqlite3_bind_int(query, 2, x);
    sqlite3_bind_int(query, 3, tmsRow(z, y));
    startQuery();
    const int step = sqlite3_step(query);
    std::optional<std::string> bytes;
    // A tile past the limit is no tile this program draws or serves: that tile is left out.
    if (step == SQLITE_ROW && sqlite3_column_bytes(query, 0) <= SqliteMbtilesFiles::kMostTileBytes) {
      const void* blob = sqlite3_column_blob(query, 0);
      bytes = blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(query, 0)))
                   : std::string();
    }
    sqlite3_reset(query);
    if (step != SQLITE_ROW && step != SQLITE_DONE && step != SQLITE_TOOBIG) throw failure(step, "cannot be read");
    return bytes;
  }

  bool changedSinceOpened() override { return !(stampOf(path_) == stamp_); }

 private:
  // Ends a query once its time (or the opening's) has run out: sqlite3_step then gives SQLITE_INTERRUPT.
  static int pastDeadline(void* file) {
    const MbtilesFile& self = *static_cast<const MbtilesFile*>(file);
    return Clock::now() > self.deadline_ ? 1 : 0;
  }

  void startQuery() {
    deadline_ = Clock::now() + std::chrono::milliseconds(SqliteMbtilesFiles::kQueryMs);
    if (openingEnds_) deadline_ = std::min(deadline_, *openingEnds_);
  }

  BaseMapError failure(int code, const std::string& what) const {
    if (code == SQLITE_INTERRUPT) {
      return BaseMapError(refusal(path_, "did not answer within " + std::to_string(SqliteMbtilesFiles::kQueryMs) +
                                             " ms (a view or a table too slow to read): it is not used."));
    }
    return BaseMapError(refusal(path_, what + ": " + sqlite3_errmsg(db_) + "."));
  }

  void openReadOnly() {
    const int opened = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) throw failure(opened, "cannot be opened");
    // A file from anywhere: what its schema holds runs with no more than plain reading needs.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    // A value past a tile's limit (and a little for the row around it) is refused as it is read,
    // before it is copied.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(SqliteMbtilesFiles::kMostTileBytes + 4096));
    sqlite3_progress_handler(db_, 1000, &MbtilesFile::pastDeadline, this);
  }

  Statement prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    startQuery();
    const int prepared = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    Statement owned(statement);
    if (prepared != SQLITE_OK) throw failure(prepared, "is not a readable MBTiles file");
    return owned;
  }

  // Each row of the query to `row`, within the query's time.
  template <typename Row>
  void eachRow(Statement& statement, Row row) {
    startQuery();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) row(statement.get());
    if (step != SQLITE_DONE) throw failure(step, "is not a readable MBTiles file");
  }

  void requireTilesTable() {
    Statement query = prepare("SELECT count(*) FROM sqlite_master WHERE name = 'tiles' AND type IN ('table', 'view')");
    int count = 0;
    eachRow(query, [&count](sqlite3_stmt* s) { count = sqlite3_column_int(s, 0); });
    if (count == 0) throw BaseMapError(refusal(path_, "has no tiles table: it is no MBTiles file."));
  }

  void readMetadata() {
    Statement query = prepare("SELECT name, value FROM metadata");
    eachRow(query, [this](sqlite3_stmt* s) {
      const std::string name = lowered(trimmed(columnText(s, 0)));
      const std::string value = trimmed(columnText(s, 1));
      if (name == "name") metadata_.name = value;
      if (name == "format") metadata_.format = lowered(value);
      if (name == "attribution") metadata_.attribution = value;
      if (name == "bounds") metadata_.bounds = boundsOf(value);
      if (name == "minzoom") metadata_.minzoom = wholeNumberIn(value);
      if (name == "maxzoom") metadata_.maxzoom = wholeNumberIn(value);
    });
    if (metadata_.format == "pbf") {
      throw BaseMapError(refusal(path_, "holds vector tiles (pbf); only raster tiles (PNG, JPEG, WebP) can be drawn."));
    }
  }

  // One look-up a level (the tiles' index answers each at once) rather than a scan of every tile.
  void readLevels() {
    Statement query = prepare("SELECT 1 FROM tiles WHERE zoom_level = ?1 LIMIT 1");
    for (int level = 0; level <= kDeepestZoom; ++level) {
      sqlite3_reset(query.get());
      sqlite3_bind_int(query.get(), 1, level);
      bool found = false;
      eachRow(query, [&found](sqlite3_stmt*) { found = true; });
      if (found) metadata_.levels.push_back(level);
    }
    if (metadata_.levels.empty()) throw BaseMapError(refusal(path_, "holds no tiles."));
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  FileStamp stamp_;
  BaseMapMetadata metadata_;
  Statement tileQuery_;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::optional<Clock::time_point> openingEnds_;
};

}  // namespace

std::unique_ptr<BaseMapFile> SqliteMbtilesFiles::open(const std::string& path) {
  if (!isRegularFile(path)) throw BaseMapError(refusal(path, "cannot be found."));
  if (!hasSqliteHeader(path)) throw BaseMapError(refusal(path, "is not an SQLite file, so no MBTiles file."));
  auto map = std::make_unique<MbtilesFile>(path);
  map->load();
  return map;
}

}  // namespace pinplot
