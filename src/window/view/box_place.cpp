#include "window/view/box_place.h"

#include <algorithm>
#include <array>

namespace pinplot {

namespace {

constexpr int kGapPixels = 8;

// `rect` moved the least distance to lie inside `bound` (its top-left in `bound` when it is larger).
QRect shiftedInto(QRect rect, const QRect& bound) {
  rect.moveLeft(std::max(bound.left(), std::min(rect.left(), bound.right() - rect.width() + 1)));
  rect.moveTop(std::max(bound.top(), std::min(rect.top(), bound.bottom() - rect.height() + 1)));
  return rect;
}

bool fits(const QRect& rect, const QRect& bound, const QRect& keepClear) {
  return bound.contains(rect) && !rect.intersects(keepClear);
}

}  // namespace

QPoint boxPlace(const BoxRoom& room, QSize box) {
  QRect centred(QPoint(), box);
  centred.moveCenter(room.window.center());
  QRect rightOfTable = centred;
  rightOfTable.moveLeft(room.keepClear.right() + 1 + kGapPixels);
  QRect belowTable = centred;
  belowTable.moveTop(room.keepClear.bottom() + 1 + kGapPixels);
  const std::array<QRect, 3> choices{centred, rightOfTable, belowTable};
  // Inside the window first, then anywhere on the screen.
  const QRect windowOnScreen = room.window.intersected(room.screen);
  for (const QRect& bound : {windowOnScreen, room.screen}) {
    for (const QRect& choice : choices) {
      const QRect placed = shiftedInto(choice, bound);
      if (fits(placed, bound, room.keepClear)) return placed.topLeft();
    }
  }
  // A screen too small for both: centred over the window, on the screen.
  return shiftedInto(centred, room.screen).topLeft();
}

}  // namespace pinplot
