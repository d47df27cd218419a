// The Unit Plot drawn: each unit's marker in its slot colour where the projection puts it, the
// warning mark of an overdue unit, a dimmed unit that is not moving, zoom and pan by the mouse and
// keys, and the PNG export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/qt/qt_test_app.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_internal.h"
#include "unitplot/qt/unit_plot_window.h"

namespace pinplot {
namespace {

using testing::qtTestApp;

// Draws three recorded tracks in a real window and checks the result by looking for colours in the
// canvas picture. The fixture feeds the positions, makes one unit overdue and fits the view. Tests
// then turn latitude and longitude into pixels with the canvas's own projection and search a small
// square there, so no screen position is fixed. The zoom, pan and export tests start from that
// same fitted view.
QColor rgb(Colour c) { return QColor(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)); }

// Each channel may differ by the tolerance on its own: against (255, 214, 0), (243, 226, 12) still
// matches and (242, 214, 0) does not.
bool near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether a pixel of the colour lies within `radius` pixels of the point.
bool colourAround(const QImage& image, QPointF at, QColor colour, int radius) {
  // The area is a square: radius 2 looks at 5 by 5 pixels. Pixels beyond the image are skipped, so
  // a point far outside gives false.
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint p(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
      if (image.valid(p) && near(image.pixelColor(p), colour)) return true;
    }
  }
  return false;
}

class UnitPlotWindowTest : public testing::TrackingTest {
 protected:
  UnitPlotWindowTest() {
    slot(1).CallsignID.setText("KD7ABC");
    slot(1).callsigntrack.setValue(1);
    slot(2).CallsignID.setText("W7XYZ");
    slot(2).Teamname.setText("Engine 3");
    slot(2).callsigntrack.setValue(0);
    slot(3).CallsignID.setText("N0CALL");
    slot(3).callsigntrack.setValue(0);
    track("KD7ABC", "45.50", "-122.70");
    track("KD7ABC", "45.52", "-122.68");
    track("W7XYZ", "45.58", "-122.55");
    track("W7XYZ", "45.58", "-122.55");  // heard again where it was: not moving
    track("N0CALL", "45.45", "-122.50");
    track("N0CALL", "45.47", "-122.52");
    state.overdue.setText("10");
    world.clock.advanceSeconds(15 * 60);
    Timer2_Timer(ctx);  // slot A, tracked and silent, turns overdue
    window.resize(800, 600);
    window.show();
    window.canvas().fitAll();
    QCoreApplication::processEvents();
  }

  // Uses the projection of the moment, so a result goes stale after a zoom, pan or fit.
  PlotPoint placeOf(double latitude, double longitude) { return window.canvas().projection().toScreen({latitude, longitude}); }
  QPointF at(PlotPoint p) { return {p.x, p.y}; }

  // Declared before the window, because Qt needs its application object before a widget is built.
  QApplication& app = qtTestApp();
  UnitPlotWindow window{ctx};
};

TEST_F(UnitPlotWindowTest, DrawsEachUnitInItsSlotColourAtItsLastPosition) {
  const QImage picture = window.canvas().picture();
  EXPECT_TRUE(colourAround(picture, at(placeOf(45.52, -122.68)), rgb(slotColour(1)), 2));
  EXPECT_TRUE(colourAround(picture, at(placeOf(45.47, -122.52)), rgb(slotColour(3)), 2));
  // The track's first point is not a unit: no marker there, only the line.
  EXPECT_FALSE(colourAround(picture, at(placeOf(45.50, -122.70)) + QPointF(0, 6), rgb(slotColour(1)), 1));
}

TEST_F(UnitPlotWindowTest, MarksTheOverdueUnitAndDimsTheOneNotMoving) {
  const QImage picture = window.canvas().picture();
  const QPointF overdue = at(placeOf(45.52, -122.68));
  // The mark is sought 13 to 25 pixels right of the unit and 11 to 23 below it. The same search at
  // slot 3's unit must find nothing.
  EXPECT_TRUE(colourAround(picture, overdue + QPointF(19, 17), QColor(255, 214, 0), 6)) << "warning mark";
  const QPointF still = at(placeOf(45.58, -122.55));
  EXPECT_FALSE(colourAround(picture, still, rgb(slotColour(2)), 2)) << "drawn dimmed, not in full colour";
  EXPECT_FALSE(colourAround(picture, at(placeOf(45.47, -122.52)) + QPointF(19, 17), QColor(255, 214, 0), 6));
}

// Not by colour alone: the unit heard where it was is a square (filled to its corner), the one on
// the move round (its corner is the ground); unit_plot_test.cpp has each state's shape.
TEST_F(UnitPlotWindowTest, TheStillUnitIsSquareAndTheMovingOneRound) {
  const QImage picture = window.canvas().picture();
  const QColor ground(250, 250, 246);
  auto pixel = [&](PlotPoint unit, QPointF offset) { return picture.pixelColor((at(unit) + offset).toPoint()); };
  EXPECT_FALSE(near(pixel(placeOf(45.58, -122.55), {5, 5}), ground, 4)) << "the square's corner";
  EXPECT_TRUE(near(pixel(placeOf(45.47, -122.52), {-6, -6}), ground)) << "no corner";
}

// Each unit is a child a screen reader names, and the Tab key reaches.
TEST_F(UnitPlotWindowTest, EachUnitIsNamedForAScreenReader) {
  std::vector<QString> names;
  for (const QWidget* child : window.canvas().findChildren<QWidget*>()) {
    if (child->focusPolicy() & Qt::TabFocus) names.push_back(child->accessibleName() + ": " + child->accessibleDescription());
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(std::count(names.begin(), names.end(), QStringLiteral("Unit A, Tac1: KD7ABC at 45.5200, -122.6800, overdue, not heard for 15 minutes")));
  EXPECT_TRUE(std::count(names.begin(), names.end(), QStringLiteral("Unit B, Engine 3: W7XYZ at 45.5800, -122.5500, not moving")));
}

TEST_F(UnitPlotWindowTest, WheelZoomsAtTheMouseDragPansAndFFitsAgain) {
  UnitPlotCanvas& canvas = window.canvas();
  const double fitted = canvas.projection().pixelsPerDegree();
  // An angle delta of 240 is two wheel notches of 120, each zooming by 1.25, so the scale grows
  // 1.5625 times.
  QWheelEvent wheel(QPointF(200, 150), canvas.mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&canvas, &wheel);
  EXPECT_NEAR(canvas.projection().pixelsPerDegree(), fitted * 1.25 * 1.25, 1e-6);
  // Read after the zoom, since zooming about a point off the middle shifts the centre too.
  const GeoPoint centre = canvas.projection().centre();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), canvas.mapToGlobal(QPointF(300, 300)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // A move names no button of its own; the held left button is in the buttons argument, which
  // marks it as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(340, 300), canvas.mapToGlobal(QPointF(340, 300)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(340, 300), canvas.mapToGlobal(QPointF(340, 300)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &press);
  QApplication::sendEvent(&canvas, &move);
  QApplication::sendEvent(&canvas, &release);
  EXPECT_LT(canvas.projection().centre().longitude, centre.longitude) << "dragged right: the view looks west";
  QTest::keyClick(&canvas, Qt::Key_F);
  EXPECT_NEAR(canvas.projection().pixelsPerDegree(), fitted, 1e-6);
}

TEST_F(UnitPlotWindowTest, ExportsTheViewAsPng) {
  const std::filesystem::path file = world.root / "view.png";
  ASSERT_TRUE(window.canvas().exportPng(QString::fromStdString(file.string())));
  const QImage saved(QString::fromStdString(file.string()), "PNG");
  EXPECT_EQ(saved.size(), window.canvas().size());
  // Both sides are brought to one pixel format first, as QImage counts images of different formats
  // as unequal.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window.canvas().picture().convertToFormat(QImage::Format_RGB32));
}

// Two units a few metres apart (their names overprinted as "EBTac52"): their labels stay apart
// and clear of the markers and the scale bars, and are painted over the tracks.
TEST_F(UnitPlotWindowTest, LabelsOfUnitsCloseTogetherNeitherOverprintNorSitOnTheScaleBar) {
  slot(2).Teamname.setText("EB");
  slot(3).Teamname.setText("Tac52");
  track("W7XYZ", "45.5201", "-122.6801");
  track("N0CALL", "45.5202", "-122.6799");
  window.canvas().fitAll();
  const QImage picture = window.canvas().picture();
  const std::vector<PlacedLabel>& labels = window.canvas().labels();
  ASSERT_EQ(labels.size(), 3u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_FALSE(labels[i].box.meets(window.canvas().scaleBarCorner())) << i;
    for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[i].box.meets(labels[j].box)) << i << " " << j;
  }
  // Slot B's label holds its colour (the text), drawn last: no track shows through it.
  const PlotBox b = labels[1].box;
  EXPECT_TRUE(colourAround(picture, QPointF(b.left + b.width / 2, b.top + b.height / 2), rgb(slotColour(2)),
                           static_cast<int>(b.width / 2)));
}

// A unit where the scale bars would be (the bottom left of the view) puts them in another corner.
TEST_F(UnitPlotWindowTest, TheScaleBarsGiveWayToAUnit) {
  const PlotProjection view = window.canvas().projection();
  const GeoPoint bottomLeft = view.toGeo({30, view.height() - 30});
  window.canvas().showView(view);
  char latitude[32], longitude[32];
  std::snprintf(latitude, sizeof latitude, "%.5f", bottomLeft.latitude);
  std::snprintf(longitude, sizeof longitude, "%.5f", bottomLeft.longitude);
  track("N0CALL", latitude, longitude);
  window.canvas().picture();
  EXPECT_GT(window.canvas().scaleBarCorner().left, 100) << "the bars stay under the unit";
}

}  // namespace
}  // namespace pinplot
