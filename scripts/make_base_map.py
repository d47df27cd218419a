#!/usr/bin/env python3
"""Makes a small made-up raster base map as an MBTiles file, for the README's picture and for
trying the Unit Plot's "Base map..." without a downloaded map: land, a river, parks and a grid
of streets, drawn the same at every level, around a place.

    scripts/make_base_map.py OUT.mbtiles [LATITUDE LONGITUDE]   (default: Portland, Oregon)

Only the Python standard library: sqlite3 for the file, zlib for the PNG tiles. Levels 11 to 15,
enough tiles around the place to fill a view of a few kilometres."""
import math
import sqlite3
import struct
import sys
import zlib

TILE = 256
LEVELS = {11: 2, 12: 2, 13: 3, 14: 4, 15: 6}  # level: tiles on each side of the place's tile
LAND = (242, 239, 233)
PARK = (200, 230, 190)
WATER = (170, 211, 223)
STREET = (255, 255, 255)
STREET_EDGE = (215, 208, 200)
RIVER_ROW = 0  # level 16's pixel row the river winds along, set near the place


def png(rows):
    """A PNG file of RGB rows (each a bytes of 3 * TILE)."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", TILE, TILE, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def colour_at(gx, gy):
    """The colour of a point given in pixels of level 16's world (so every level agrees)."""
    river = RIVER_ROW + 900 * math.sin(gx / 1500.0)
    if abs(gy - river) < 260:
        return WATER
    sx, sy = gx % 600, gy % 450
    if sx < 22 or sy < 22:
        return STREET if (4 <= sx < 18 or 4 <= sy < 18) else STREET_EDGE
    if (gx // 600 * 7 + gy // 450 * 3) % 11 == 0:
        return PARK
    return LAND


def tile_png(z, x, y):
    scale = 2 ** (16 - z)
    rows = []
    for j in range(TILE):
        gy = (y * TILE + j) * scale
        row = bytearray()
        for i in range(TILE):
            row += bytes(colour_at((x * TILE + i) * scale, gy))
        rows.append(bytes(row))
    return png(rows)


def tile_of(latitude, longitude, z):
    n = 2 ** z
    mercator = math.log(math.tan(math.pi / 4 + math.radians(latitude) / 2))
    return int((longitude + 180) / 360 * n), int((1 - mercator / math.pi) / 2 * n)


def main():
    out = sys.argv[1]
    latitude = float(sys.argv[2]) if len(sys.argv) > 2 else 45.515
    longitude = float(sys.argv[3]) if len(sys.argv) > 3 else -122.685
    global RIVER_ROW
    RIVER_ROW = (tile_of(latitude, longitude, 16)[1] + 4) * TILE
    db = sqlite3.connect(out)
    db.execute("CREATE TABLE metadata (name TEXT, value TEXT)")
    db.execute("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)")
    db.execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")
    d = 0.2
    metadata = {"name": "Generated streets", "format": "png", "minzoom": str(min(LEVELS)),
                "maxzoom": str(max(LEVELS)), "attribution": "Generated test map, not a survey",
                "bounds": f"{longitude - d:.4f},{latitude - d:.4f},{longitude + d:.4f},{latitude + d:.4f}"}
    db.executemany("INSERT INTO metadata VALUES (?, ?)", metadata.items())
    for z, radius in LEVELS.items():
        cx, cy = tile_of(latitude, longitude, z)
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                # MBTiles rows count from the south.
                db.execute("INSERT INTO tiles VALUES (?, ?, ?, ?)", (z, x, 2 ** z - 1 - y, tile_png(z, x, y)))
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
