// The Unit Plot's arithmetic with fixed positions (Portland, Sydney, both sides of the date
// line), and the tracks it keeps from the slots' positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "tracking/tracking_fixture.h"
#include "tracking/tracking_internal.h"
#include "unitplot/unit_plot.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

// Works out the expected shortening from the standard library, independently of the projection
// under test.
double cosine(double degrees) { return std::cos(degrees * std::numbers::pi / 180); }

struct ProjectionCase {
  const char* fault;
  GeoPoint centre;
  GeoPoint point;
  double x, y;  // with 1000 pixels a degree of latitude on an 800 x 600 view
};

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.fault; }

class Projection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(Projection, PlacesThePointAndReadsItBack) {
  const ProjectionCase& c = GetParam();
  // The scale is per degree of latitude; a degree of longitude gets 1000 times the cosine of the
  // centre's latitude.
  const PlotProjection projection(c.centre, 1000, 800, 600);
  const PlotPoint p = projection.toScreen(c.point);
  EXPECT_NEAR(p.x, c.x, 1e-6);
  EXPECT_NEAR(p.y, c.y, 1e-6);
  const GeoPoint back = projection.toGeo(p);
  EXPECT_NEAR(back.latitude, c.point.latitude, 1e-9);
  // Longitudes a whole turn apart are the same place, so the value read back is first brought to
  // the turn nearest the expected one.
  EXPECT_NEAR(longitudeNear(back.longitude, c.point.longitude), c.point.longitude, 1e-9);
}

// With 1000 pixels a degree, 0.1 degree north is 100 pixels up, from 300 to 200, as y grows
// downwards. The same 0.1 degree east at 45.52 is only about 70 pixels. From 179.9 to -179.9 the
// short way is 0.2 degree, about 191 pixels to the right at latitude 17.
INSTANTIATE_TEST_SUITE_P(
    FixedPositions, Projection,
    ::testing::Values(
        ProjectionCase{"the centre is the middle of the view", {45.52, -122.68}, {45.52, -122.68}, 400, 300},
        ProjectionCase{"north is up", {45.52, -122.68}, {45.62, -122.68}, 400, 200},
        ProjectionCase{"east is right, shortened by the cosine of the latitude",
                       {45.52, -122.68}, {45.52, -122.58}, 400 + 100 * cosine(45.52), 300},
        ProjectionCase{"a southern unit lies below a southern centre", {-33.87, 151.21}, {-33.97, 151.21}, 400, 400},
        ProjectionCase{"the cosine of a southern latitude shortens as the northern one does",
                       {-33.87, 151.21}, {-33.87, 151.01}, 400 - 200 * cosine(33.87), 300},
        ProjectionCase{"across the date line eastwards: 0.2 degree, not 359.8", {-17.0, 179.9}, {-17.0, -179.9},
                       400 + 200 * cosine(17.0), 300},
        ProjectionCase{"across the date line westwards", {51.88, -179.95}, {51.88, 179.95},
                       400 - 100 * cosine(51.88), 300}));

struct FitCase {
  const char* fault;
  std::vector<GeoPoint> points;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.fault; }

class Fitting : public ::testing::TestWithParam<FitCase> {};

// Every point inside the margins, and the points filling the room in at least one direction.
TEST_P(Fitting, ShowsEveryPointUsingTheRoom) {
  const double width = 800, height = 600, margin = 40;
  const PlotProjection projection = PlotProjection::fitting(GetParam().points, width, height, margin);
  // The extremes start at the opposite edges, so the first point replaces them whatever its place.
  double left = width, right = 0, top = height, bottom = 0;
  for (const GeoPoint& point : GetParam().points) {
    const PlotPoint p = projection.toScreen(point);
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  EXPECT_GE(left, margin - 1e-6);
  EXPECT_LE(right, width - margin + 1e-6);
  EXPECT_GE(top, margin - 1e-6);
  EXPECT_LE(bottom, height - margin + 1e-6);
  // A single point has no extent and cannot fill the room.
  if (GetParam().points.size() > 1) {
    // One direction limits the scale and fills its room exactly; the other may have space left
    // over, so either is enough.
    EXPECT_TRUE(std::fabs(right - left - (width - 2 * margin)) < 1e-6 ||
                std::fabs(bottom - top - (height - 2 * margin)) < 1e-6);
  }
}

// The date line case would fail with a plain minimum and maximum of the longitudes, which would
// make 0.5 degree look like almost 360. In the last case the longitudes have no spread at all, so
// the height alone must set the scale.
INSTANTIATE_TEST_SUITE_P(
    FixedPositions, Fitting,
    ::testing::Values(
        FitCase{"units around Portland", {{45.52, -122.68}, {45.60, -122.50}, {45.40, -122.90}}},
        FitCase{"units on both sides of the date line stay together, not a world apart",
                {{-17.5, 179.8}, {-17.6, -179.7}, {-17.4, 179.95}}},
        FitCase{"southern units", {{-33.87, 151.21}, {-33.95, 151.10}, {-34.05, 151.25}}},
        FitCase{"units far apart in latitude only", {{10.0, 20.0}, {-10.0, 20.0}}}));

TEST(FittingOneUnit, CentresItWithAboutAKilometreAround) {
  const PlotProjection projection = PlotProjection::fitting({{-33.87, 151.21}}, 800, 600, 40);
  const PlotPoint p = projection.toScreen({-33.87, 151.21});
  EXPECT_NEAR(p.x, 400, 1e-6);
  EXPECT_NEAR(p.y, 300, 1e-6);
  // A margin of 40 above and below leaves 520 of the 600 pixels. They cover a hundredth of a
  // degree, a little over a kilometre, instead of the endless zoom that an extent of zero would
  // ask for.
  EXPECT_NEAR(520 * projection.metresPerPixel(), 0.01 * kMetresPerDegree, 1);  // the room's height
}

TEST(Zoom, KeepsThePlaceUnderTheMouse) {
  PlotProjection projection({45.52, -122.68}, 1000, 800, 600);
  // The place has to be read before the zoom, since it is the one that must not move.
  const GeoPoint under = projection.toGeo({620, 150});
  projection.zoomAt({620, 150}, 2.5);
  const PlotPoint after = projection.toScreen(under);
  EXPECT_NEAR(after.x, 620, 1e-6);
  EXPECT_NEAR(after.y, 150, 1e-6);
  EXPECT_NEAR(projection.pixelsPerDegree(), 2500, 1e-9);
}

TEST(Pan, MovesThePictureWithTheDragAcrossTheDateLine) {
  PlotProjection projection({0, 179.99}, 1000, 800, 600);
  const GeoPoint under = projection.toGeo({400, 300});
  // At the equator 50 pixels are 0.05 degree, so the centre goes from 179.99 to 180.04, which is
  // written as -179.96.
  projection.panBy(-50, 30);  // dragged left and down: the view looks further east and north
  const PlotPoint moved = projection.toScreen(under);
  // Looser than the check on y: the drag also changes the centre's latitude, and with it the
  // cosine that scales x.
  EXPECT_NEAR(moved.x, 350, 1e-3);
  EXPECT_NEAR(moved.y, 330, 1e-6);
  EXPECT_LT(projection.centre().longitude, 0) << "past 180 the centre goes on at -179.96";
}

struct ScaleCase {
  double metresPerPixel;
  const char* kilometres;
  double kilometrePixels;
  const char* miles;
  double milePixels;
};

TEST(ScaleBars, TakeTheLongestRoundLengthThatFits) {
  const ScaleCase cases[] = {
      {1000, "100 km", 100, "50 mi", 50 * kMetresPerMile / 1000},
      {10, "1 km", 100, "0.5 mi", 0.5 * kMetresPerMile / 10},
      {2, "200 m", 100, "0.1 mi", 0.1 * kMetresPerMile / 2},
      {0.5, "50 m", 100, "0.02 mi", 0.02 * kMetresPerMile / 0.5},
  };
  for (const ScaleCase& c : cases) {
    // Turns metres per pixel into the pixels per degree that the constructor takes.
    const PlotProjection projection({45, -122}, kMetresPerDegree / c.metresPerPixel, 800, 600);
    const ScaleBar km = kilometreBar(projection, 160);
    // The miles in these rows all test the limit closely. At 10 metres a pixel a bar of 1 mile
    // would be 160.9 pixels, just over 160, so half a mile is used; for kilometres the next step
    // after 1 km is 2 km, at 200 pixels.
    const ScaleBar mi = mileBar(projection, 160);
    EXPECT_EQ(km.label, c.kilometres);
    EXPECT_NEAR(km.pixels, c.kilometrePixels, 1e-6) << c.kilometres;
    EXPECT_EQ(mi.label, c.miles);
    EXPECT_NEAR(mi.pixels, c.milePixels, 1e-6) << c.miles;
    EXPECT_LE(mi.pixels, 160);
  }
}

// The step sets the number of decimals, so neighbouring lines can be told apart and have labels of
// one form.
TEST(GridLabels, NameTheHemisphereWithTheStepsDecimals) {
  EXPECT_EQ(latitudeLabel(45.5, 0.5), "45.5\xB0N");
  EXPECT_EQ(latitudeLabel(-33.9, 0.1), "33.9\xB0S");
  EXPECT_EQ(longitudeLabel(-122.68, 0.01), "122.68\xB0W");
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape. N, S and W are not, so the other labels need no split.
  EXPECT_EQ(longitudeLabel(151, 1), "151\xB0" "E");
  EXPECT_EQ(longitudeLabel(0, 1), "0\xB0");
  // A tiny negative left by adding up steps is shown as zero, with neither a minus sign nor a
  // hemisphere.
  EXPECT_EQ(latitudeLabel(-1e-12, 0.05), "0.00\xB0");
}

TEST(Grid, CrossesTheDateLineWithNamedLongitudes) {
  // 800 pixels at 100 a degree reach from 176 to 184, which is -176 by name; 600 pixels reach from
  // -3 to 3.
  const PlotProjection projection({0, 180}, 100, 800, 600);  // 8 degrees wide
  const Grid grid = gridFor(projection, 100);
  EXPECT_EQ(grid.step, 1);
  // The meridian itself is named -180, and the order follows the screen from west to east, not the
  // numbers.
  EXPECT_EQ(grid.longitudes, (std::vector<double>{176, 177, 178, 179, -180, -179, -178, -177, -176}));
  EXPECT_EQ(grid.latitudes, (std::vector<double>{-3, -2, -1, 0, 1, 2, 3}));
}

using UnitPlotTracksTest = TrackingTest;

TEST_F(UnitPlotTracksTest, EachPositionOfASlotAddsAPointAndAnotherStationStartsAnew) {
  slot(2).CallsignID.setText("VK2ABC");
  track("VK2ABC", "-33.8688", "151.2093");
  track("VK2ABC", "-33.8750", "151.2150");
  // This report adds no point, which is why the track below has two and not three.
  track("VK2ABC", "-33.8750", "151.2150");  // same position: the stored text does not change
  const std::vector<PlottedUnit> units = plottedUnits(ctx);
  ASSERT_EQ(units.size(), 1u);
  ASSERT_EQ(units[0].track.size(), 2u);
  EXPECT_DOUBLE_EQ(units[0].track.back().latitude, -33.875);
  EXPECT_DOUBLE_EQ(units[0].track.back().longitude, 151.215) << "full precision, not the cut stored text";
  // A new callsign in the slot ends the old station's track, or the two would be drawn as one
  // path.
  slot(2).CallsignID.setText("ZL1XYZ");
  EXPECT_TRUE(plottedUnits(ctx).empty()) << "another station, no position yet";
}

TEST_F(UnitPlotTracksTest, UnitsCarryTheSlotTablesOverdueAndStillMarks) {
  slot(1).CallsignID.setText("KD7ABC");
  slot(1).callsigntrack.setValue(1);
  slot(3).CallsignID.setText("W7XYZ");
  slot(3).Teamname.setText("Engine 3");
  // Not tracked, so the same twelve silent minutes that make slot 1 overdue must leave this one
  // alone.
  slot(3).callsigntrack.setValue(0);
  track("KD7ABC", "45.52", "-122.68");
  track("W7XYZ", "45.60", "-122.50");
  track("W7XYZ", "45.60", "-122.50");  // heard again at the same position: red
  state.overdue.setText("10");
  // Two minutes past the limit of 10 set above. The timer's handler is called by hand, as moving
  // the test clock is not relied on to run it.
  world.clock.advanceSeconds(12 * 60);
  Timer2_Timer(ctx);
  const std::vector<PlottedUnit> units = plottedUnits(ctx);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].letter, 'A');
  EXPECT_TRUE(units[0].overdue);
  EXPECT_EQ(units[0].minutesSilent, 12);
  EXPECT_FALSE(units[0].notMoving);
  // The letter follows the slot and not the place in the list: slot 3 is C although it is the
  // second unit here.
  EXPECT_EQ(units[1].letter, 'C');
  EXPECT_EQ(units[1].tactical, "Engine 3");
  EXPECT_FALSE(units[1].overdue) << "an untracked slot is never overdue";
  EXPECT_TRUE(units[1].notMoving);
  // The repeated report of W7XYZ gave no second track point, so each unit has one, and its last
  // position is counted besides.
  EXPECT_EQ(allPoints(units).size(), 4u);  // two track points and two last positions
}

TEST(ScreenPath, DropsPointsCloserThanTheStepButKeepsBothEnds) {
  const PlotProjection projection({45.52, -122.68}, 1000, 800, 600);  // a thousandth of a degree: a pixel
  const std::vector<GeoPoint> track{{45.520, -122.680}, {45.521, -122.680}, {45.525, -122.680},
                                    {45.526, -122.680}, {45.5261, -122.680}};
  // The points lie at y 300, 299, 295, 294 and 293.9. The first is kept, 299 is only 1 pixel on,
  // 295 is 5 pixels from the last one kept, 294 is again 1 pixel on, and 293.9 stays because it is
  // the end.
  const std::vector<PlotPoint> path = screenPath(projection, track, 4);
  ASSERT_EQ(path.size(), 3u) << "1 pixel on: dropped; 5 pixels on: kept; the last always";
  EXPECT_NEAR(path[0].y, 300, 1e-6);
  EXPECT_NEAR(path[1].y, 295, 1e-6);
  EXPECT_NEAR(path[2].y, 300 - 6.1, 1e-6);
  EXPECT_TRUE(screenPath(projection, {}, 4).empty());
}

}  // namespace
// A mark's shape by the unit's state, so it reads without its colour.
TEST(MarkShape, EachStateHasItsShape) {
  // Both flags in their four combinations, so no state is left without an expected shape.
  const struct {
    bool overdue, notMoving;
    MarkShape shape;
  } cases[] = {
      {false, false, MarkShape::Circle},   // on the move (or new)
      {false, true, MarkShape::Square},    // heard where it was
      {true, false, MarkShape::Diamond},   // overdue
      {true, true, MarkShape::Diamond},    // overdue after a still report: overdue is what matters
  };
  for (const auto& c : cases) {
    PlottedUnit unit;
    unit.overdue = c.overdue;
    unit.notMoving = c.notMoving;
    // The two flags are printed as digits: 10 after a failure means overdue and not marked as
    // still.
    EXPECT_EQ(markShapeOf(unit), c.shape) << c.overdue << c.notMoving;
  }
}

// Labels of units close together (two at 10 pixels apart, as EB and Tac52 overprinted) meet neither
// each other, nor any marker, nor what must stay clear; crowded ones are pushed out with a leader.
TEST(LabelPlaces, NoLabelMeetsAnotherAMarkerOrTheScaleBar) {
  // Six markers crowd within about 20 pixels of each other, far less than a label's width of 70.
  // The seventh lies inside the scale bar's box, so its label has to leave that box.
  const std::vector<PlotPoint> markers = {{200, 200}, {210, 204}, {205, 195}, {195, 207},
                                          {212, 196}, {203, 210}, {40, 560}};
  const std::vector<PlotBox> sizes(markers.size(), PlotBox{0, 0, 70, 16});
  const PlotBox scaleBar{10, 530, 240, 52};
  const std::vector<PlacedLabel> labels = placeLabels(markers, sizes, {scaleBar}, 9, 800, 600);
  ASSERT_EQ(labels.size(), markers.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_FALSE(labels[i].box.meets(scaleBar)) << "label " << i << " on the scale bar";
    for (std::size_t j = 0; j < labels.size(); ++j) {
      if (i != j) {
        EXPECT_FALSE(labels[i].box.meets(labels[j].box)) << i << " and " << j;
      }
    }
    // A marker of radius 9 takes a square of 18 pixels. The label's own marker is in the list too,
    // so a label may not cover the mark it names.
    for (const PlotPoint& m : markers) EXPECT_FALSE(labels[i].box.meets({m.x - 9, m.y - 9, 18, 18})) << i;
    EXPECT_TRUE(labels[i].box.left >= 0 && labels[i].box.right() <= 800 && labels[i].box.bottom() <= 600) << i;
  }
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const PlacedLabel& l) { return l.leader; }))
      << "a crowded label is pushed out with a leader";
}

TEST(ScaleBarCorner, MovesAwayFromAMarker) {
  EXPECT_EQ(clearCorner({{400, 300}}, 9, 240, 52, 800, 600, 10).left, 10) << "bottom left when free";
  // In the bottom left corner the bar would take 10 to 250 across and 538 to 590 down, and the
  // marker at 40, 570 is inside that.
  const PlotBox moved = clearCorner({{40, 570}}, 9, 240, 52, 800, 600, 10);
  EXPECT_EQ(moved.left, 800 - 10 - 240) << "bottom right";
  EXPECT_EQ(moved.top, 600 - 10 - 52);
}

// The fit counts the units tracked or heard lately, not an untracked station heard once long ago
// on the far side of the world; with none such, every unit.
TEST(FitPoints, LeaveOutAnOldUntrackedStationFarAway) {
  PlottedUnit working{.slot = 1, .track = {{45.5, -122.6}}, .last = GeoPoint{45.5, -122.6}, .tracked = true,
                      .minutesSilent = 2};
  // Untracked but heard 30 minutes ago, so it shows that either reason is enough to be counted.
  PlottedUnit recent{.slot = 2, .track = {}, .last = GeoPoint{45.6, -122.7}, .tracked = false, .minutesSilent = 30};
  // Untracked and silent for 600 minutes. Fitting it with the others would shrink them to a dot.
  PlottedUnit farAway{.slot = 3, .track = {}, .last = GeoPoint{-33.9, 151.2}, .tracked = false, .minutesSilent = 600};
  const std::vector<GeoPoint> points = pointsToFit({working, recent, farAway});
  ASSERT_EQ(points.size(), 3u) << "the working unit's track and last point, and the recent one's";
  for (const GeoPoint& p : points) EXPECT_GT(p.latitude, 0) << "the far station counted";
  // Leaving it out here as well would give the fit no points to work with.
  EXPECT_EQ(pointsToFit({farAway}).size(), 1u) << "with nothing else, it is fitted";
}

}  // namespace pinplot
