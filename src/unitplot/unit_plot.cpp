/*
 * Gathers the held units into plain plot records, works out a view that holds their points, and
 * converts between latitude and longitude and pixels in that view. The view is one centre plus one
 * scale; fitting, panning, zooming and resizing change only that state, and toScreen and toGeo
 * read it as exact opposites of each other. Scale bars and grid lines are then derived from the
 * finished view, so they have to be computed again after it changes. Label placement works purely
 * in pixels, on markers already converted. Longitudes are compared through longitudeNear
 * throughout, which lets a view straddle the 180 degree meridian.
 */
#include "unitplot/unit_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "unitplot/web_mercator.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr double kLeastSpan = 0.01;       // degrees: about a kilometre around a lone unit
constexpr double kLeastCosine = 0.05;     // keeps the plot usable within 3 degrees of a pole
// Used only when there is nothing to fit: at 1000 pixels per degree, a canvas 800 pixels wide
// shows 0.8 degrees around latitude 0, longitude 0.
constexpr double kDefaultPixelsPerDegree = 1000;

// The lower bound also keeps divisions by this value finite, since the scales below divide by it
// as well as multiply.
double cosineOf(double latitude) {
  return std::max(kLeastCosine, std::cos(latitude * std::numbers::pi / 180));
}

double normalLongitude(double longitude) { return longitudeNear(longitude, 0); }

// The shortest stretch of longitude holding every one: its west end and its width.
std::pair<double, double> longitudeArc(std::vector<double> longitudes) {
  for (double& l : longitudes) l = normalLongitude(l);
  std::sort(longitudes.begin(), longitudes.end());
  double widestGap = longitudes.front() + 360 - longitudes.back();
  double west = longitudes.front();
  for (std::size_t i = 1; i < longitudes.size(); ++i) {
    const double gap = longitudes[i] - longitudes[i - 1];
    if (gap > widestGap) {
      widestGap = gap;
      west = longitudes[i];
    }
  }
  return {west, 360 - widestGap};
}

// The starting south and north are reversed so that the first point replaces both. West plus arc
// can pass 180 (170 + 20 = 190), so whoever adds them has to normalise the sum.
struct Extent {
  double south = 90, north = -90;
  double west = 0, arc = 0;  // the west end of the shortest stretch of longitude and its width
};

Extent extentOf(const std::vector<GeoPoint>& points) {
  Extent extent;
  std::vector<double> longitudes;
  for (const GeoPoint& p : points) {
    extent.south = std::min(extent.south, p.latitude);
    extent.north = std::max(extent.north, p.latitude);
    longitudes.push_back(p.longitude);
  }
  std::tie(extent.west, extent.arc) = longitudeArc(longitudes);
  return extent;
}

// As the equirectangular fit, with the latitudes measured on the Mercator scale.
PlotProjection fittingMercator(const std::vector<GeoPoint>& points, double width, double height, double margin) {
  const Extent e = extentOf(points);
  const double south = mercatorDegrees(e.south), north = mercatorDegrees(e.north);
  // The middle is taken on the Mercator scale, not between the latitudes, so that the southern and
  // northern points end up equally far from the edges.
  const GeoPoint centre{latitudeOfMercator((south + north) / 2), normalLongitude(e.west + e.arc / 2)};
  const double cosine = cosineOf(centre.latitude);
  const double least = kLeastSpan / cosine;
  const double roomX = std::max(1.0, width - 2 * margin);
  const double roomY = std::max(1.0, height - 2 * margin);
  const double longitudeScale = std::min(roomX / std::max(e.arc, least), roomY / std::max(north - south, least));
  // The fit yields pixels per degree of longitude, while the projection stores pixels per degree
  // of latitude at its centre; dividing by the cosine converts one to the other.
  return PlotProjection(centre, longitudeScale / cosine, width, height, PlotKind::WebMercator);
}

// The largest of 1, 2 and 5 times a power of ten that is not above `most`.
double roundDown(double most) {
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= most * (1 + 1e-12)) return step * power;
  }
  return power;
}

// The smallest of 1, 2 and 5 times a power of ten that is not below `least`.
double roundUp(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  // The 10 covers values between 5 and 10 times the power: 730 passes over 100, 200 and 500 and
  // becomes 1000.
  for (const double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= least * (1 - 1e-12)) return step * power;
  }
  return 10 * power;
}

// The pixel length is computed back from the rounded distance, so the drawn bar matches its label
// and is usually shorter than the room allowed.
ScaleBar barOf(double length, double metresPerUnit, const PlotProjection& projection, std::string label) {
  return {length, length * metresPerUnit / projection.metresPerPixel(), std::move(label)};
}

std::vector<double> multiplesWithin(double low, double high, double step) {
  std::vector<double> values;
  // Multiplies a whole count instead of adding the step repeatedly, so rounding errors do not
  // build up along the grid. From 177.5 to 180.5 with step 1 it gives 178, 179 and 180.
  for (double k = std::ceil(low / step); k * step <= high; k += 1) values.push_back(k * step);
  return values;
}

std::string degreesLabel(double value, double step, char positive, char negative) {
  // Shows just the decimals the step needs: 0.2 gives one, 5 and 20 give none. The small addition
  // stops an exact power of ten such as 0.01 from falling to the next lower whole number and
  // gaining a decimal.
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  const double magnitude = std::fabs(value);
  std::string text = fixedDecimals(magnitude, decimals);
  // This is the single Latin-1 byte; UTF-8 would need two, so the text must be decoded as Latin-1.
  text += '\xB0';  // degree sign
  const bool zero = magnitude < step / 2;
  if (!zero) text += value > 0 ? positive : negative;
  return text;
}

}  // namespace

// Moves a longitude by whole turns until it lies within 180 degrees of `around`; -179 near 179
// becomes 181. The result may therefore lie outside the usual range.
double longitudeNear(double longitude, double around) {
  return longitude - 360 * std::round((longitude - around) / 360);
}

PlotProjection::PlotProjection(GeoPoint centre, double pixelsPerDegree, double width, double height, PlotKind kind)
    : kind_(kind), centre_(centre), pixelsPerDegree_(pixelsPerDegree), width_(width), height_(height) {
  // Passing through setKind brings the centre within the latitudes Mercator can show. It relies on
  // the size and scale already being set.
  if (kind_ == PlotKind::WebMercator) setKind(kind_);
}

// Pixels per degree of longitude, which shrinks with the centre's latitude: 1000 per degree of
// latitude becomes 500 at latitude 60. Anything that moves the centre north or south changes it
// too.
double PlotProjection::xScale() const { return pixelsPerDegree_ * cosineOf(centre_.latitude); }

PlotProjection PlotProjection::fitting(const std::vector<GeoPoint>& points, double width, double height,
                                       double margin, PlotKind kind) {
  if (points.empty()) return PlotProjection({0, 0}, kDefaultPixelsPerDegree, width, height, kind);
  if (kind == PlotKind::WebMercator) return fittingMercator(points, width, height, margin);
  const Extent e = extentOf(points);
  const double south = e.south, north = e.north, arc = e.arc;
  const GeoPoint centre{(south + north) / 2, normalLongitude(e.west + arc / 2)};
  const double cosine = cosineOf(centre.latitude);
  const double latitudeSpan = std::max(north - south, kLeastSpan);
  const double longitudeSpan = std::max(arc, kLeastSpan / cosine);
  // At least one pixel of room is assumed, so a canvas smaller than its margins still gets a
  // positive scale.
  const double roomX = std::max(1.0, width - 2 * margin);
  const double roomY = std::max(1.0, height - 2 * margin);
  // The tighter direction decides. Points at latitudes 45 and 46 on one meridian, in 800 x 600
  // with margin 50, allow 70000 across but 500 down, so 500 is used.
  const double pixelsPerDegree = std::min(roomX / (longitudeSpan * cosine), roomY / latitudeSpan);
  return PlotProjection(centre, pixelsPerDegree, width, height);
}

// Takes the copy of the point nearest the centre, so a unit at -179 appears 2 degrees to the right
// of a centre at 179. Mercator uses the longitude scale in both directions; y grows downwards,
// hence the subtraction.
PlotPoint PlotProjection::toScreen(GeoPoint point) const {
  const double dx = longitudeNear(point.longitude, centre_.longitude) - centre_.longitude;
  const double dy = kind_ == PlotKind::WebMercator
                        ? (mercatorDegrees(point.latitude) - mercatorDegrees(centre_.latitude)) * xScale()
                        : (point.latitude - centre_.latitude) * pixelsPerDegree_;
  return {width_ / 2 + dx * xScale(), height_ / 2 - dy};
}

GeoPoint PlotProjection::toGeo(PlotPoint point) const {
  const double longitude = normalLongitude(centre_.longitude + (point.x - width_ / 2) / xScale());
  if (kind_ == PlotKind::WebMercator) {
    return {latitudeOfMercator(mercatorDegrees(centre_.latitude) - (point.y - height_ / 2) / xScale()), longitude};
  }
  return {centre_.latitude - (point.y - height_ / 2) / pixelsPerDegree_, longitude};
}

// Solves toScreen for the centre that puts `under` at `anchor`. The clamp keeps the centre on the
// square Mercator map, about 85 degrees north or south; when it takes effect, the point no longer
// lands exactly on the anchor. The stored scale comes last because it depends on the new latitude.
void PlotProjection::placeMercator(GeoPoint under, PlotPoint anchor, double longitudeScale) {
  const double mercator = mercatorDegrees(under.latitude) + (anchor.y - height_ / 2) / longitudeScale;
  centre_.latitude = latitudeOfMercator(std::clamp(mercator, -180.0, 180.0));
  centre_.longitude = normalLongitude(under.longitude - (anchor.x - width_ / 2) / longitudeScale);
  pixelsPerDegree_ = longitudeScale / cosineOf(centre_.latitude);
}

void PlotProjection::setKind(PlotKind kind) {
  kind_ = kind;
  // Re-placing the centre at the middle keeps the east-west scale across the change of kind.
  if (kind_ == PlotKind::WebMercator) placeMercator(centre_, {width_ / 2, height_ / 2}, xScale());
}

void PlotProjection::panBy(double dx, double dy) {
  if (kind_ == PlotKind::WebMercator) {
    placeMercator(centre_, {width_ / 2 + dx, height_ / 2 + dy}, xScale());
    return;
  }
  // Read before the latitude moves, since the drag was made at the old scale.
  const double xScaleBefore = xScale();
  centre_.latitude = std::clamp(centre_.latitude + dy / pixelsPerDegree_, -89.0, 89.0);
  centre_.longitude = normalLongitude(centre_.longitude - dx / xScaleBefore);
}

void PlotProjection::zoomAt(PlotPoint anchor, double factor) {
  // Must be read before the scale changes. At the equator with 100 pixels per degree, an anchor
  // 100 pixels right of the middle is 1 degree east; after doubling, the centre lies 0.5 degrees
  // west of that point.
  const GeoPoint under = toGeo(anchor);
  if (kind_ == PlotKind::WebMercator) {
    placeMercator(under, anchor, xScale() * factor);
    return;
  }
  pixelsPerDegree_ *= factor;
  // The latitude first: the longitude's scale follows the centre's latitude.
  centre_.latitude = std::clamp(under.latitude + (anchor.y - height_ / 2) / pixelsPerDegree_, -89.0, 89.0);
  centre_.longitude = normalLongitude(under.longitude - (anchor.x - width_ / 2) / xScale());
}

// Centre and scale stay, so a larger canvas shows more ground around the same middle.
void PlotProjection::resize(double width, double height) {
  width_ = width;
  height_ = height;
}

std::vector<PlotPoint> screenPath(const PlotProjection& projection, const std::vector<GeoPoint>& track,
                                  double leastStep) {
  std::vector<PlotPoint> path;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const PlotPoint p = projection.toScreen(track[i]);
    const bool last = i + 1 == track.size();
    // Distance is measured from the last point kept, so slow movement still adds up. With a least
    // step of 2, points at 0, 1, 3 and 3.5 along a line keep 0, 3 and 3.5; the final one is kept
    // regardless, so the path reaches the unit's latest place.
    if (!path.empty() && !last && std::hypot(p.x - path.back().x, p.y - path.back().y) < leastStep) continue;
    path.push_back(p);
  }
  return path;
}

// With 150 pixels at 20 metres each there is room for 3 km, so the bar reads 2 km and is 100
// pixels long. Below 1000 metres it changes to metres.
ScaleBar kilometreBar(const PlotProjection& projection, double maxPixels) {
  const double most = maxPixels * projection.metresPerPixel();
  if (most >= 1000) {
    const double km = roundDown(most / 1000);
    return barOf(km, 1000, projection, numberText(km) + " km");
  }
  const double metres = roundDown(most);
  return barOf(metres, 1, projection, numberText(metres) + " m");
}

ScaleBar mileBar(const PlotProjection& projection, double maxPixels) {
  const double miles = roundDown(maxPixels * projection.metresPerPixel() / kMetresPerMile);
  return barOf(miles, kMetresPerMile, projection, numberText(miles) + " mi");
}

Grid gridFor(const PlotProjection& projection, double spacingPixels) {
  Grid grid;
  // One step serves both directions and is chosen from the latitude scale, so away from the
  // equator the meridians stand closer together than the requested spacing.
  grid.step = roundUp(spacingPixels / projection.pixelsPerDegree());
  const GeoPoint topLeft = projection.toGeo({0, 0});
  const GeoPoint bottomRight = projection.toGeo({projection.width(), projection.height()});
  const double centreLongitude = projection.centre().longitude;
  const double west = longitudeNear(topLeft.longitude, centreLongitude);
  double east = longitudeNear(bottomRight.longitude, centreLongitude);
  if (east < west) east += 360;
  // An equirectangular view can reach past a pole, where toGeo returns latitudes beyond 90.
  grid.latitudes = multiplesWithin(std::max(-90.0, bottomRight.latitude), std::min(90.0, topLeft.latitude), grid.step);
  if (east - west < 360) {
    for (const double l : multiplesWithin(west, east, grid.step)) grid.longitudes.push_back(normalLongitude(l));
  }
  return grid;
}

std::string latitudeLabel(double latitude, double step) { return degreesLabel(latitude, step, 'N', 'S'); }
std::string longitudeLabel(double longitude, double step) { return degreesLabel(longitude, step, 'E', 'W'); }

std::vector<PlottedUnit> plottedUnits(Context& ctx) {
  const Units& all = unitsOf(ctx);
  std::vector<PlottedUnit> units;
  for (int n = 1; n <= kSlotCount; ++n) {
    const Unit& held = all[n];
    if (held.isFree()) continue;
    PlottedUnit unit;
    unit.slot = n;
    unit.letter = slotLetter(n);
    unit.callsign = held.callsign;
    unit.tactical = held.tactical;
    unit.colour = slotColour(n);
    unit.track.reserve(held.track.size());
    for (const TrackPoint& point : held.track) unit.track.push_back(point.at);
    // The newest track point wins over the separately held position, which serves only when there
    // is no track. A unit with neither is left out, so an index in the result does not correspond
    // to a slot number; use the slot field.
    unit.last = unit.track.empty() ? held.position : std::optional<GeoPoint>(unit.track.back());
    if (!unit.last) continue;
    unit.overdue = held.movement == Movement::Overdue;
    unit.notMoving = held.movement == Movement::NotMoving;
    unit.emergency = held.emergency;
    unit.tracked = held.tracked;
    unit.minutesSilent = minutesSilent(ctx, held);
    unit.state = stateWord(held);
    units.push_back(std::move(unit));
  }
  return units;
}

std::vector<GeoPoint> allPoints(const std::vector<PlottedUnit>& units) {
  std::vector<GeoPoint> points;
  for (const PlottedUnit& unit : units) {
    points.insert(points.end(), unit.track.begin(), unit.track.end());
    if (unit.last) points.push_back(*unit.last);
  }
  return points;
}

MarkShape markShapeOf(const PlottedUnit& unit) {
  // Overdue is tested first and wins if both flags are set.
  if (unit.overdue) return MarkShape::Diamond;
  return unit.notMoving ? MarkShape::Square : MarkShape::Circle;
}

namespace {

// A unit with no known silence time counts as not heard lately.
bool heardLately(const PlottedUnit& unit) { return unit.minutesSilent && *unit.minutesSilent <= kFitMinutes; }

PlotBox aroundMarker(const PlotPoint& marker, double radius) {
  return {marker.x - radius, marker.y - radius, 2 * radius, 2 * radius};
}

bool inside(const PlotBox& box, double width, double height) {
  return box.left >= 0 && box.top >= 0 && box.right() <= width && box.bottom() <= height;
}

// The places tried for a label of `size` beside `marker`, nearest first: the four sides, then the
// eight directions at three distances, which need a leader line.
std::vector<PlacedLabel> candidatePlaces(const PlotPoint& marker, const PlotBox& size, double radius) {
  const double w = size.width, h = size.height, gap = radius + 4;
  std::vector<PlacedLabel> places = {
      {{marker.x + gap, marker.y - h / 2, w, h}, false},
      {{marker.x - gap - w, marker.y - h / 2, w, h}, false},
      {{marker.x - w / 2, marker.y - gap - h, w, h}, false},
      {{marker.x - w / 2, marker.y + gap, w, h}, false},
  };
  for (const double distance : {28.0, 52.0, 80.0}) {
    for (int i = 0; i < 8; ++i) {
      const double angle = i * 3.14159265358979 / 4;
      const double x = marker.x + std::cos(angle) * (distance + radius);
      const double y = marker.y - std::sin(angle) * (distance + radius);
      // The label extends away from the marker: its left edge sits at the point on the right side,
      // its right edge on the left. The tolerance keeps straight up and down, where the cosine is
      // only nearly zero, on the same side.
      const double left = std::cos(angle) >= -0.01 ? x : x - w;
      places.push_back({{left, y - h / 2, w, h}, true});
    }
  }
  return places;
}

}  // namespace

std::vector<GeoPoint> pointsToFit(const std::vector<PlottedUnit>& units) {
  std::vector<PlottedUnit> counted;
  for (const PlottedUnit& unit : units) {
    if (unit.tracked || heardLately(unit)) counted.push_back(unit);
  }
  // If no unit is tracked or recently heard, all are fitted rather than leaving the view with no
  // points.
  return allPoints(counted.empty() ? units : counted);
}

// Places labels greedily in marker order, so earlier ones get the better spots and nothing is
// moved afterwards. Results line up with the markers by index, up to the shorter of the two lists.
std::vector<PlacedLabel> placeLabels(const std::vector<PlotPoint>& markers, const std::vector<PlotBox>& sizes,
                                     const std::vector<PlotBox>& keepClear, double markerRadius, double width,
                                     double height) {
  std::vector<PlotBox> taken = keepClear;
  // Every marker is reserved before the first label is placed, so a free place never covers a
  // later unit's mark.
  for (const PlotPoint& marker : markers) taken.push_back(aroundMarker(marker, markerRadius));
  std::vector<PlacedLabel> placed;
  for (std::size_t i = 0; i < markers.size() && i < sizes.size(); ++i) {
    const std::vector<PlacedLabel> candidates = candidatePlaces(markers[i], sizes[i], markerRadius);
    // The place to the right is the fallback when none is free and inside the canvas, so a label
    // is always returned, though it may overlap or be cut off.
    PlacedLabel chosen = candidates.front();
    for (const PlacedLabel& candidate : candidates) {
      const bool free = std::none_of(taken.begin(), taken.end(), [&](const PlotBox& t) { return t.meets(candidate.box); });
      if (free && inside(candidate.box, width, height)) {
        chosen = candidate;
        break;
      }
    }
    taken.push_back(chosen.box);
    placed.push_back(chosen);
  }
  return placed;
}

// Tries bottom left, bottom right, then top left, and returns to bottom left if markers touch all
// three. Only markers are considered, not labels.
PlotBox clearCorner(const std::vector<PlotPoint>& markers, double markerRadius, double boxWidth, double boxHeight,
                      double width, double height, double inset) {
  const PlotBox corners[] = {{inset, height - inset - boxHeight, boxWidth, boxHeight},
                               {width - inset - boxWidth, height - inset - boxHeight, boxWidth, boxHeight},
                               {inset, inset, boxWidth, boxHeight}};
  for (const PlotBox& corner : corners) {
    const bool free = std::none_of(markers.begin(), markers.end(),
                                   [&](const PlotPoint& m) { return aroundMarker(m, markerRadius).meets(corner); });
    if (free) return corner;
  }
  return corners[0];
}

}  // namespace pinplot
