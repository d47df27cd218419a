// Where a message box opens: centred over the window unless it would hide the slot table's left
// half, then beside or below it, inside the window when there is room and else on the screen.
#include <gtest/gtest.h>

#include <ostream>

#include "window/view/box_place.h"

namespace pinplot {
namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QSize kBox(400, 160);

struct PlaceCase {
  const char* what;
  BoxRoom room;
  QPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.what; }

class BoxPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BoxPlaceTest, KeepsTheTableClearAndStaysOnTheScreen) {
  const PlaceCase& c = GetParam();
  const QPoint place = boxPlace(c.room, kBox);
  EXPECT_EQ(place, c.expected) << c.what;
  const QRect box(place, kBox);
  EXPECT_TRUE(c.room.screen.contains(box)) << c.what;
  EXPECT_FALSE(box.intersects(c.room.keepClear)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, BoxPlaceTest,
    ::testing::Values(
        PlaceCase{"a maximised window: centred, clear of the table",
                  {kScreen, kScreen, QRect(16, 130, 330, 420)}, QPoint(440, 432)},
        PlaceCase{"nothing to keep clear (the compressed view): centred, moved onto the screen",
                  {QRect(0, 0, 600, 60), kScreen, QRect()}, QPoint(100, 0)},
        PlaceCase{"a narrow window: over its right part, beside the table's left half",
                  {QRect(0, 0, 900, 1000), kScreen, QRect(16, 130, 330, 420)}, QPoint(354, 420)},
        PlaceCase{"too narrow for the box beside the table: below the table",
                  {QRect(0, 0, 700, 1000), kScreen, QRect(16, 130, 330, 420)}, QPoint(150, 558)},
        PlaceCase{"neither fits in the window: beside the table, out over the screen",
                  {QRect(0, 0, 700, 600), kScreen, QRect(16, 130, 330, 420)}, QPoint(354, 220)},
        PlaceCase{"a window moved right: the box follows it",
                  {QRect(400, 0, 900, 1000), kScreen.adjusted(0, 0, 600, 0), QRect(416, 130, 330, 420)},
                  QPoint(754, 420)}));

}  // namespace
}  // namespace pinplot
