// Small MBTiles files made by the tests themselves with SQLite (through Qt SQL): numbered tiles,
// each a solid colour of its own with its z/x/y written on it, stored under TMS rows as real
// files store them.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "unitplot/web_mercator.h"

namespace pinplot::testing {

// A colour each tile of a test has alone, so a pixel tells which tile was drawn under it.
inline QColor tileColour(const TileKey& key) {
  return QColor(40 + 20 * (key.z % 10), 30 + 25 * (key.x % 9), 30 + 25 * (key.y % 9));
}

// A 256-pixel tile of its colour with "z/x/y" in its top left corner.
inline QByteArray numberedTile(const TileKey& key, const char* format = "PNG") {
  QImage image(kTilePixels, kTilePixels, QImage::Format_RGB32);
  image.fill(tileColour(key));
  QPainter painter(&image);
  painter.setPen(Qt::white);
  painter.drawRect(0, 0, kTilePixels - 1, kTilePixels - 1);
  painter.drawText(8, 20, QStringLiteral("%1/%2/%3").arg(key.z).arg(key.x).arg(key.y));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

struct MbtilesContent {
  std::vector<std::pair<std::string, std::string>> metadata = {{"name", "test tiles"}, {"format", "png"}};
  std::vector<TileKey> tiles;  // XYZ numbering; each stored as numberedTile(key) under its TMS row
  bool tilesTable = true;
};

// The tiles of `z` around a place: `radius` tiles on each side of the one under it.
inline std::vector<TileKey> tilesAround(double latitude, double longitude, int z, int radius) {
  std::vector<TileKey> keys;
  const int x = static_cast<int>(tileColumnOf(longitude, z));
  const int y = static_cast<int>(tileRowOf(latitude, z));
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (tileExists({z, x + dx, y + dy})) keys.push_back({z, x + dx, y + dy});
    }
  }
  return keys;
}

inline void runSql(QSqlQuery& query, const QString& sql) {
  if (!query.exec(sql)) throw std::runtime_error(query.lastError().text().toStdString());
}

inline void writeMbtiles(const std::string& path, const MbtilesContent& content) {
  const QString connection = QString::fromStdString("maker:" + path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QString::fromStdString(path));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery query(db);
    runSql(query, QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)"));
    if (content.tilesTable) {
      runSql(query, QStringLiteral(
                        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"));
      runSql(query, QStringLiteral("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)"));
    }
    db.transaction();
    query.prepare(QStringLiteral("INSERT INTO metadata VALUES (?, ?)"));
    for (const auto& [name, value] : content.metadata) {
      query.addBindValue(QString::fromStdString(name));
      query.addBindValue(QString::fromStdString(value));
      if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    }
    query.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)"));
    for (const TileKey& key : content.tiles) {
      query.addBindValue(key.z);
      query.addBindValue(key.x);
      query.addBindValue(tmsRow(key.z, key.y));
      query.addBindValue(numberedTile(key));
      if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

// Runs each statement on the file (a hostile schema a test adds).
inline void runSqlOn(const std::string& path, const std::vector<std::string>& statements) {
  const QString connection = QString::fromStdString("statements:" + path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QString::fromStdString(path));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery query(db);
    for (const std::string& sql : statements) runSql(query, QString::fromStdString(sql));
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

}  // namespace pinplot::testing
