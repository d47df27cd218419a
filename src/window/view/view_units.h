// Units of the window's layout: places and sizes in twips (1440 to an inch),
// font sizes in points, colours as 0xRRGGBB.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "window/field.h"

namespace pinplot {

// The layout's twips are drawn larger than the 15 to a pixel of 96 dots per inch: the faces here
// are wider and taller than the one it was drawn for, and text sized to the layout's points needs
// the room.
inline constexpr int kTwipsPerPixel = 13;
inline constexpr int kTwipsPerPixelAcross = kTwipsPerPixel;

inline int pixels(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }
inline int pixelsAcross(int twips) {
  return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixelAcross)));
}

inline QRect pixelRect(int left, int top, int width, int height) {
  return QRect(pixelsAcross(left), pixels(top), pixelsAcross(width), pixels(height));
}
inline QSize pixelSize(int width, int height) { return QSize(pixelsAcross(width), pixels(height)); }

// The same at a text size other than 100 %: `scale` 1.25 draws every place and size a quarter larger.
inline int scaledTwips(int twips, double scale) { return static_cast<int>(std::lround(twips * scale)); }
// Scaled by its edges, so that fields that touch in the layout still touch and do not overlap.
inline QRect pixelRect(int left, int top, int width, int height, double scale) {
  if (scale == 1.0) return pixelRect(left, top, width, height);
  const int x = pixelsAcross(scaledTwips(left, scale)), y = pixels(scaledTwips(top, scale));
  return QRect(x, y, pixelsAcross(scaledTwips(left + width, scale)) - x, pixels(scaledTwips(top + height, scale)) - y);
}
inline QSize pixelSize(int width, int height, double scale) {
  return pixelSize(scaledTwips(width, scale), scaledTwips(height, scale));
}

inline QColor qtColour(Colour colour) {
  return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// The layout was drawn for a narrow sans-serif face; these have its widths, near enough.
inline QFont layoutFace() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Point sizes are kept in step with the layout: a point is 96/72 pixels.
inline QFont layoutFont(QFont font, double points, bool bold, bool italic = false) {
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace pinplot
