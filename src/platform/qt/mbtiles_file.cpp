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
// north) and flips them here. `tiles` may be a view over deduplicated tables; it is only read.
#include "platform/qt/mbtiles_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <cstdint>
#include <sys/stat.h>

namespace pinplot {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";  // the first 16 bytes, with its NUL

// What identifies the file on disk: a write, a replacement or a removal changes it.
struct FileStamp {
  // No real file has size -1, so a default stamp stands for a file that cannot be examined.
  off_t size = -1;
  std::int64_t modifiedNs = 0;
  ino_t inode = 0;
  dev_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

// A failed stat gives the default stamp rather than an error, so a file removed after loading
// compares as changed, while two failed looks compare equal.
FileStamp stampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  // Seconds and nanoseconds are joined in one 64-bit count: 1700000000 s and 5 ns become
  // 1700000000000000005, so two writes within one second can still differ.
  return {status.st_size, std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec, status.st_ino,
          status.st_dev};
}

std::string refusal(const std::string& path, const std::string& why) { return "The base map " + path + " " + why; }

// The constant's size counts its closing NUL, so 16 bytes are read and compared; a shorter or
// empty file yields fewer bytes and fails the comparison.
bool hasSqliteHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray start = file.read(sizeof kSqliteHeader);
  return start == QByteArray(kSqliteHeader, sizeof kSqliteHeader);
}

// Qt keeps connections in a registry by name, and adding a name twice replaces the earlier
// connection. The counter gives each open file its own, even when the same path is opened twice.
QString newConnectionName() {
  static std::atomic<int> count{0};
  return QStringLiteral("pinplot-mbtiles-%1").arg(++count);
}

// Takes exactly four numbers, spaces around them allowed, and passes them on in the text's order.
// "-122.80,45.40,-122.50" has three parts and gives no bounds, as does any part that is no number.
// Ranges are not checked here.
std::optional<GeoBounds> boundsOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return std::nullopt;
  double values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return GeoBounds{values[0], values[1], values[2], values[3]};
}

// One open map, owning its named connection from load() to destruction. load() must succeed before
// tile() is called, since it prepares the query used there.
class MbtilesFile : public BaseMapFile {
 public:
  MbtilesFile(std::string path, QString connection) : path_(std::move(path)), connection_(std::move(connection)) {}
  // Qt wants no query or database handle left when a connection is removed: the query goes first,
  // and the inner block ends the handle before removeDatabase. This also runs when load() threw
  // halfway, hence the validity check.
  ~MbtilesFile() override {
    tileQuery_.reset();
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
  }

  void load() {
    // Taken before the file is opened, so a change made while it loads shows up later as a change.
    stamp_ = stampOf(path_);
    openReadOnly();
    requireTilesTable();
    readMetadata();
    readLevels();
    tileQuery_ = std::make_unique<QSqlQuery>(database());
    tileQuery_->prepare(
        QStringLiteral("SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
  }

  const BaseMapMetadata& metadata() const override { return metadata_; }

  // Gives the stored bytes undecoded, or nothing when the file has no such tile; only a failing
  // query throws.
  std::optional<std::string> tile(int z, int x, int y) override {
    tileQuery_->bindValue(0, z);
    tileQuery_->bindValue(1, x);
    tileQuery_->bindValue(2, tmsRow(z, y));
    if (!tileQuery_->exec()) throw BaseMapError(refusal(path_, "cannot be read: " + errorText(*tileQuery_)));
    std::optional<std::string> bytes;
    if (tileQuery_->next()) bytes = tileQuery_->value(0).toByteArray().toStdString();
    // Releases the statement's hold on the file between tiles while keeping it prepared for the
    // next one.
    tileQuery_->finish();
    return bytes;
  }

  bool changedSinceOpened() override { return !(stampOf(path_) == stamp_); }

 private:
  // The false argument stops Qt from opening the connection as a side effect of looking it up.
  QSqlDatabase database() const { return QSqlDatabase::database(connection_, false); }

  static std::string errorText(const QSqlQuery& query) { return query.lastError().text().toStdString() + "."; }

  void openReadOnly() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(QString::fromStdString(path_));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) throw BaseMapError(refusal(path_, "cannot be opened: " + db.lastError().text().toStdString()));
  }

  QSqlQuery run(const QString& sql) {
    QSqlQuery query(database());
    if (!query.exec(sql)) throw BaseMapError(refusal(path_, "is not a readable MBTiles file: " + errorText(query)));
    return query;
  }

  void requireTilesTable() {
    QSqlQuery query = run(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE name = 'tiles' AND type IN ('table', 'view')"));
    if (!query.next() || query.value(0).toInt() == 0) {
      throw BaseMapError(refusal(path_, "has no tiles table: it is no MBTiles file."));
    }
  }

  // Names match whatever their case or outer spaces, and unknown ones are passed over. When a name
  // occurs twice the later row wins, even if its bounds are unreadable and clear the earlier ones.
  // A zoom that is no number becomes 0.
  void readMetadata() {
    QSqlQuery query = run(QStringLiteral("SELECT name, value FROM metadata"));
    while (query.next()) {
      const QString name = query.value(0).toString().trimmed().toLower();
      const QString value = query.value(1).toString().trimmed();
      if (name == QLatin1String("name")) metadata_.name = value.toStdString();
      if (name == QLatin1String("format")) metadata_.format = value.toLower().toStdString();
      if (name == QLatin1String("attribution")) metadata_.attribution = value.toStdString();
      if (name == QLatin1String("bounds")) metadata_.bounds = boundsOf(value);
      if (name == QLatin1String("minzoom")) metadata_.minzoom = value.toInt();
      if (name == QLatin1String("maxzoom")) metadata_.maxzoom = value.toInt();
    }
    if (metadata_.format == "pbf") {
      throw BaseMapError(refusal(path_, "holds vector tiles (pbf); only raster tiles (PNG, JPEG, WebP) can be drawn."));
    }
  }

  // The levels come from the tiles themselves, not from minzoom and maxzoom, in ascending order
  // without repeats. Levels outside 0 to kDeepestZoom are dropped, so a file holding only such
  // levels is refused as empty.
  void readLevels() {
    QSqlQuery query = run(QStringLiteral("SELECT DISTINCT zoom_level FROM tiles ORDER BY zoom_level"));
    while (query.next()) {
      const int level = query.value(0).toInt();
      if (level >= 0 && level <= kDeepestZoom) metadata_.levels.push_back(level);
    }
    if (metadata_.levels.empty()) throw BaseMapError(refusal(path_, "holds no tiles."));
  }

  std::string path_;
  QString connection_;
  FileStamp stamp_;
  BaseMapMetadata metadata_;
  std::unique_ptr<QSqlQuery> tileQuery_;
};

}  // namespace

// The cheap checks come first, so a missing file or one of another kind gets its own message
// before a connection is made. If load() throws, the map's destructor takes the connection down
// again.
std::unique_ptr<BaseMapFile> QtMbtilesFiles::open(const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile()) throw BaseMapError(refusal(path, "cannot be found."));
  if (!hasSqliteHeader(file)) throw BaseMapError(refusal(path, "is not an SQLite file, so no MBTiles file."));
  auto map = std::make_unique<MbtilesFile>(path, newConnectionName());
  map->load();
  return map;
}

}  // namespace pinplot
