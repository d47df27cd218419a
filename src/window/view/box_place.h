// Where a message or input box opens: centred over the window, unless that would hide the
// left half of the unit slot table (the callsigns and when each was last heard, which the
// operator reads while answering). Then it opens over the window's right part, or below the
// table, and as a last resort anywhere on the screen clear of the table.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace pinplot {

struct BoxRoom {
  QRect window;     // the window with its frame, in screen coordinates
  QRect screen;     // the screen's available part
  QRect keepClear;  // the part of the window a box must not cover (empty: none)
};

// The top-left corner of a box of `box` (with its frame) in `room`.
QPoint boxPlace(const BoxRoom& room, QSize box);

}  // namespace pinplot
