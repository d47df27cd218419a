// The Unit Plot: the eight slots' tracks and last positions drawn on a plain plot, with no map
// tiles and no network. This is the plot's arithmetic and its picture of the units, in plain C++;
// the window (unitplot/qt) only draws what these give.
//
// Projection: equirectangular around a centre, north up. One degree of latitude is
// `pixelsPerDegree` pixels; one degree of longitude that times the cosine of the centre's
// latitude, so distances near the centre look true in every direction. Longitudes are taken on
// the side of the date line nearest the centre (179.9 and -179.9 lie 0.2 degree apart).
//
// Under a base map the plot is Web Mercator instead, as the map's tiles are drawn: the longitude
// as before, the latitude stretched by the Mercator formula, the scale the same at the centre.
// There one degree of longitude keeps its pixels while the picture is dragged north or south, so
// the tiles keep their size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/geo_point.h"
#include "window/field.h"

namespace pinplot {

struct Context;

struct PlotPoint {
  double x = 0;  // pixels from the left
  double y = 0;  // pixels from the top
};

inline constexpr double kMetresPerDegree = 111194.9;  // of latitude, on the mean earth sphere
inline constexpr double kMetresPerMile = 1609.344;

// The longitude moved by whole turns to lie within 180 degrees of `around`.
double longitudeNear(double longitude, double around);

enum class PlotKind { Equirectangular, WebMercator };

class PlotProjection {
 public:
  PlotProjection() = default;
  PlotProjection(GeoPoint centre, double pixelsPerDegree, double width, double height,
                 PlotKind kind = PlotKind::Equirectangular);

  // The view that shows every point with `margin` pixels to spare on each side; a single point
  // (or points close together) get about a kilometre around them.
  static PlotProjection fitting(const std::vector<GeoPoint>& points, double width, double height, double margin,
                                PlotKind kind = PlotKind::Equirectangular);

  PlotPoint toScreen(GeoPoint point) const;
  GeoPoint toGeo(PlotPoint point) const;

  // Moves the picture by the pixels a drag moved.
  void panBy(double dx, double dy);
  // Scales the picture by `factor` (above 1: closer), keeping the place under `anchor` there.
  void zoomAt(PlotPoint anchor, double factor);
  void resize(double width, double height);
  // The same centre and scale there, in the other projection.
  void setKind(PlotKind kind);

  PlotKind kind() const { return kind_; }
  GeoPoint centre() const { return centre_; }
  // Of latitude, at the centre.
  double pixelsPerDegree() const { return pixelsPerDegree_; }
  // Of longitude, the same across the whole view.
  double pixelsPerLongitudeDegree() const { return xScale(); }
  double width() const { return width_; }
  double height() const { return height_; }
  double metresPerPixel() const { return kMetresPerDegree / pixelsPerDegree_; }

 private:
  double xScale() const;
  // Puts `under` at `anchor` with `longitudeScale` pixels a degree of longitude (Web Mercator).
  void placeMercator(GeoPoint under, PlotPoint anchor, double longitudeScale);
  PlotKind kind_ = PlotKind::Equirectangular;
  GeoPoint centre_;
  double pixelsPerDegree_ = 1000;
  double width_ = 0;
  double height_ = 0;
};

// A track as drawn: its points on the screen, each at least `leastStep` pixels from the one kept
// before it (a long track of close points costs no more than its shape needs), the first and
// the last always kept.
std::vector<PlotPoint> screenPath(const PlotProjection& projection, const std::vector<GeoPoint>& track,
                                  double leastStep);

// A scale bar: the longest round length (1, 2 or 5 times a power of ten) that fits in the room.
struct ScaleBar {
  double length = 0;  // in the bar's unit
  double pixels = 0;
  std::string label;  // "2 km", "500 m", "1 mi", "0.5 mi"
};
ScaleBar kilometreBar(const PlotProjection& projection, double maxPixels);
ScaleBar mileBar(const PlotProjection& projection, double maxPixels);

// The latitudes and longitudes of the grid lines crossing the view, a round step apart (a step
// that puts lines about `spacingPixels` apart), and the step in degrees.
struct Grid {
  double step = 0;
  std::vector<double> latitudes;
  std::vector<double> longitudes;  // as they are named: within -180 to 180
};
Grid gridFor(const PlotProjection& projection, double spacingPixels);
// A grid line's label: "45.52°N", "122.68°W", "0°", with as many decimals as the step needs.
std::string latitudeLabel(double latitude, double step);
std::string longitudeLabel(double longitude, double step);

// One slot as the plot shows it.
struct PlottedUnit {
  int slot = 0;
  char letter = 'A';
  std::string callsign;
  std::string tactical;
  Colour colour = 0;  // the slot's colour, 0xRRGGBB
  std::vector<GeoPoint> track;
  std::optional<GeoPoint> last;
  bool overdue = false;    // yellow in the slot table
  bool notMoving = false;  // last heard at the same position (red in the slot table)
  bool emergency = false;  // asked for help, until the operator clicks the slot's last-heard box
  bool tracked = false;    // its tracking box is ticked
  std::optional<std::int64_t> minutesSilent;  // since last heard; none when never heard
  std::string state;       // the slot table's word for its state ("moving", "EMERGENCY" ...)
  // Where the unit was when it raised an emergency (a replay marks each place).
  std::vector<GeoPoint> emergencyRaisedAt;
};

// The shape of a unit's mark, which tells its state without its colour: round on the move, a
// square heard where it was, a diamond overdue (overdue wins: a silent unit's last report may
// have been a still one).
enum class MarkShape { Circle, Square, Diamond };
MarkShape markShapeOf(const PlottedUnit& unit);

// The units with a position, with their tracks.
std::vector<PlottedUnit> plottedUnits(Context& ctx);
std::vector<GeoPoint> allPoints(const std::vector<PlottedUnit>& units);

// How long a unit heard counts in the fit of the view.
inline constexpr std::int64_t kFitMinutes = 3 * 60;
// The points the view is fitted to: of the units tracked or heard in the last kFitMinutes, else of
// them all. A station auto-assigned once from the far side of the world and not tracked does not
// shrink the units at work to a dot.
std::vector<GeoPoint> pointsToFit(const std::vector<PlottedUnit>& units);

// A rectangle on the screen, in pixels.
struct PlotBox {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool meets(const PlotBox& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
  }
};

// Where a unit's label goes: its box, and whether a leader line joins it to the marker (a label
// pushed away from a crowd of units).
struct PlacedLabel {
  PlotBox box;
  bool leader = false;
};

// Places each marker's label (its size given) beside the marker where it meets no label placed
// before it, no marker and nothing of `keepClear` (the scale bar, the north arrow), inside the view
// where it can: right, left, above, below, then farther out with a leader line. A label with no
// free place keeps its first place.
std::vector<PlacedLabel> placeLabels(const std::vector<PlotPoint>& markers, const std::vector<PlotBox>& sizes,
                                     const std::vector<PlotBox>& keepClear, double markerRadius, double width,
                                     double height);

// The corner for a box (the scale bars) where no marker lies under it: bottom left, bottom right,
// top left, in that order; bottom left when every corner has one.
PlotBox clearCorner(const std::vector<PlotPoint>& markers, double markerRadius, double boxWidth, double boxHeight,
                      double width, double height, double inset);


}  // namespace pinplot
