/*
 * Draws the units' tracks, markers and labels on a canvas over a grid or base map, and holds the
 * window with its buttons and replay bar. Units come from shownUnits, live or from the replay's
 * source, and projection_ turns their places into pixels for both the painting and the invisible
 * marks used by keyboard and screen readers. Whatever moves the view must therefore call
 * placeMarks as well as update. While following_ is set the view refits itself to the units;
 * panning, zooming or showView ends that, and fitAll or a replay's start or end resumes it.
 */
#include "unitplot/qt/unit_plot_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/qt/qt_text.h"
#include "tracking/units.h"
#include "unitplot/base_map.h"
#include "unitplot/qt/replay_bar.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr int kRefreshMs = 250;          // at most four pictures a second
constexpr int kTicksBetweenRedraws = 20; // minutes silent and colours, every 5 s at least
constexpr double kFitMargin = 60;
constexpr double kGridSpacing = 110;
constexpr double kWheelStep = 1.25;
constexpr double kMarkerRadius = 7;
constexpr double kLeastTrackStep = 4;  // pixels between the points of a drawn track
const QColor kBackground(250, 250, 246);
const QColor kGridColour(214, 214, 208);
const QColor kLabelColour(90, 90, 90);
const QColor kWarningYellow(255, 214, 0);

// Red is in the highest of the three bytes: 0xFF8000 gives 255, 128, 0. A dimmed colour has alpha
// 80 of 255, which drawTrack also reads to choose how it strokes the line.
QColor colourOf(Colour rgb, bool dimmed) {
  QColor colour(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
  if (dimmed) colour.setAlpha(80);
  return colour;
}

QPointF at(const PlotPoint& p) { return {p.x, p.y}; }

void drawGrid(QPainter& painter, const PlotProjection& projection) {
  const Grid grid = gridFor(projection, kGridSpacing);
  painter.setPen(QPen(kGridColour, 1));
  const double w = projection.width(), h = projection.height();
  for (const double latitude : grid.latitudes) {
    // In both projections a parallel is a level line and a meridian an upright one, so one point,
    // taken at the view's centre, places the whole line.
    const double y = projection.toScreen({latitude, projection.centre().longitude}).y;
    painter.setPen(QPen(kGridColour, 1));
    painter.drawLine(QPointF(0, y), QPointF(w, y));
    painter.setPen(kLabelColour);
    painter.drawText(QPointF(4, y - 3), toQt(latitudeLabel(latitude, grid.step)));
  }
  for (const double longitude : grid.longitudes) {
    const double x = projection.toScreen({projection.centre().latitude, longitude}).x;
    painter.setPen(QPen(kGridColour, 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, h));
    painter.setPen(kLabelColour);
    painter.drawText(QPointF(x + 3, h - 6), toQt(longitudeLabel(longitude, grid.step)));
  }
}

// An opaque track is drawn leg by leg, its round caps closing the bends: one long stroked
// polyline that crosses itself costs Qt's stroker several times more. A pale track is one
// polyline, as overlapping caps would show as darker beads.
void drawTrack(QPainter& painter, const PlotProjection& projection, const PlottedUnit& unit) {
  // A single point has no leg to draw; the marker alone shows it.
  if (unit.track.size() < 2) return;
  const QColor colour = colourOf(unit.colour, unit.notMoving);
  QPolygonF line;
  for (const PlotPoint& p : screenPath(projection, unit.track, kLeastTrackStep)) line << at(p);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (colour.alpha() < 255) {
    painter.drawPolyline(line);
    return;
  }
  QVector<QLineF> legs;
  for (qsizetype i = 1; i < line.size(); ++i) legs.append(QLineF(line[i - 1], line[i]));
  painter.drawLines(legs);
}

void drawWarning(QPainter& painter, QPointF where, const PlottedUnit& unit) {
  QPolygonF triangle;
  triangle << where + QPointF(0, -9) << where + QPointF(9, 7) << where + QPointF(-9, 7);
  painter.setPen(QPen(Qt::black, 1.2));
  painter.setBrush(kWarningYellow);
  painter.drawPolygon(triangle);
  // The painter is shared by everything drawn after this, so the bold font is taken back at the
  // end; left on, it would spread to the scale bars and the north arrow.
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(QRectF(where.x() - 9, where.y() - 6, 18, 13), Qt::AlignCenter, QStringLiteral("!"));
  if (unit.minutesSilent) {
    painter.drawText(where + QPointF(13, 5), QStringLiteral("%1 min").arg(*unit.minutesSilent));
  }
  bold.setBold(false);
  painter.setFont(bold);
}

// A red ring around the unit and the word under it: a unit that asked for help.
void drawEmergency(QPainter& painter, QPointF where) {
  painter.setPen(QPen(Qt::red, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(where, kMarkerRadius + 6, kMarkerRadius + 6);
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(where + QPointF(-kMarkerRadius - 20, kMarkerRadius + 22), QString::fromLatin1(kEmergencyCaption));
  bold.setBold(false);
  painter.setFont(bold);
}

// A red cross where a unit raised an emergency, so a replay shows where each call for help came from.
void drawEmergencyPlaces(QPainter& painter, const PlotProjection& projection, const PlottedUnit& unit) {
  painter.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
  for (const GeoPoint& place : unit.emergencyRaisedAt) {
    const QPointF p = at(projection.toScreen(place));
    painter.drawLine(p + QPointF(-8, -8), p + QPointF(8, 8));
    painter.drawLine(p + QPointF(-8, 8), p + QPointF(8, -8));
  }
}

void drawMark(QPainter& painter, QPointF p, const PlottedUnit& unit) {
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(colourOf(unit.colour, unit.notMoving));
  const double r = kMarkerRadius;
  switch (markShapeOf(unit)) {
    case MarkShape::Diamond: {
      QPolygonF diamond;
      // The diamond reaches 9 pixels from its centre where the circle reaches 7, which gives them
      // nearly the same area: 162 square pixels against about 154.
      diamond << p + QPointF(0, -r - 2) << p + QPointF(r + 2, 0) << p + QPointF(0, r + 2) << p + QPointF(-r - 2, 0);
      painter.drawPolygon(diamond);
      break;
    }
    case MarkShape::Square: painter.drawRect(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r)); break;
    case MarkShape::Circle: painter.drawEllipse(p, r, r); break;
  }
}

// Needs a unit with a last position. The emergency ring goes under the mark and the warning 19
// pixels right and 17 down, so the mark's shape and colour stay readable when a unit has both.
void drawMarker(QPainter& painter, const PlotProjection& projection, const PlottedUnit& unit) {
  const QPointF p = at(projection.toScreen(*unit.last));
  if (unit.emergency) drawEmergency(painter, p);
  drawMark(painter, p, unit);
  if (unit.overdue) drawWarning(painter, p + QPointF(kMarkerRadius + 12, kMarkerRadius + 10), unit);
}

QString labelOf(const PlottedUnit& unit) {
  const std::string name = unit.tactical.empty() ? unit.callsign : unit.tactical;
  return QString(QChar::fromLatin1(unit.letter)) + QStringLiteral("  ") + toQt(name);
}

// Used both to measure the labels in labelSizes and to draw them in drawLabel; with two different
// fonts the text would not fit the boxes placeLabels worked with.
QFont labelFont(const QPainter& painter) {
  QFont font = painter.font();
  font.setBold(true);
  return font;
}

// A label in its place, above the tracks and markers: a leader line to its marker when it was
// pushed away, and a halo so it reads over whatever lies under it.
void drawLabel(QPainter& painter, const PlotProjection& projection, const PlottedUnit& unit, const PlacedLabel& place) {
  const QPointF marker = at(projection.toScreen(*unit.last));
  const QRectF box(place.box.left, place.box.top, place.box.width, place.box.height);
  const QColor colour = colourOf(unit.colour, unit.notMoving);
  if (place.leader) {
    // Clamping the marker to the box gives the box's nearest point: with a box from x 100 to 160
    // and a marker at x 90, the line ends on the left edge at 100.
    const QPointF end(std::clamp(marker.x(), box.left(), box.right()), std::clamp(marker.y(), box.top(), box.bottom()));
    painter.setPen(QPen(colour, 1.2));
    painter.drawLine(marker, end);
  }
  const QFont font = painter.font();
  painter.setFont(labelFont(painter));
  QPainterPath text;
  // addText takes the baseline, not the top of the text, hence the bottom of the box less the
  // font's descent.
  text.addText(box.left(), box.bottom() - painter.fontMetrics().descent(), painter.font(), labelOf(unit));
  // The halo is the outline stroked 4 pixels wide, 2 of them outside the letters. It must come
  // before the fill, or it would cover the inner edge of the letters.
  painter.setPen(QPen(kBackground, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(text);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(text);
  painter.setFont(font);
}

// The room claimed for both scale bars. drawPlot passes it to clearCorner and then keeps labels
// out of it, so a longer bar or another line of text needs these raised too.
constexpr double kScaleBoxWidth = 240;
constexpr double kScaleBoxHeight = 52;

void drawScaleBars(QPainter& painter, const PlotProjection& projection, const PlotBox& corner) {
  const double left = corner.left + 4;
  painter.setBrush(Qt::NoBrush);
  const ScaleBar bars[] = {kilometreBar(projection, 160), mileBar(projection, 160)};
  for (int i = 0; i < 2; ++i) {
    // The two bars lie 14 and 36 pixels below the top of the corner; their end ticks reach 4
    // pixels further, to 40 of the 52 reserved.
    const double y = corner.top + 14 + 22 * i;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(left, y), QPointF(left + bars[i].pixels, y));
    painter.drawLine(QPointF(left, y - 4), QPointF(left, y + 4));
    painter.drawLine(QPointF(left + bars[i].pixels, y - 4), QPointF(left + bars[i].pixels, y + 4));
    painter.drawText(QPointF(left + bars[i].pixels + 6, y + 4), toQt(bars[i].label));
  }
}

void drawNorthArrow(QPainter& painter, double width) {
  const QPointF tip(width - 26, 14);
  QPolygonF arrow;
  arrow << tip << tip + QPointF(8, 22) << tip + QPointF(0, 16) << tip + QPointF(-8, 22);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::black);
  painter.drawPolygon(arrow);
  painter.drawText(QRectF(tip.x() - 10, tip.y() + 22, 20, 16), Qt::AlignCenter, QStringLiteral("N"));
}

// A unit's place on the plot for assistive technology and the keyboard: it draws nothing, the
// canvas draws the unit; the focus ring shows which unit has the focus.
class UnitMark : public QWidget {
 public:
  explicit UnitMark(QWidget* canvas) : QWidget(canvas) {
    setFocusPolicy(Qt::TabFocus);
    // Mouse events pass through to the canvas beneath, so a drag or a wheel turn that starts over
    // a unit still moves the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
};

QAccessibleInterface* unitMarkInterface(const QString&, QObject* object) {
  // UnitMark has no meta-object of its own, so the cast is what tells it from a plain widget.
  // Returning nullptr for other objects lets Qt go on to its other factories.
  if (auto* mark = dynamic_cast<UnitMark*>(object)) return new QAccessibleWidget(mark, QAccessible::Graphic);
  if (auto* window = dynamic_cast<UnitPlotWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

QString markName(const PlottedUnit& unit) {
  QString name = QStringLiteral("Unit ") + QChar::fromLatin1(unit.letter);
  if (!unit.tactical.empty()) name += QStringLiteral(", ") + toQt(unit.tactical);
  return name;
}

// "KD7ABC at 45.5200, -122.6800, moving": the state in the slot table's word, where it has one.
QString markDescription(const PlottedUnit& unit) {
  QString text = toQt(unit.callsign) + QStringLiteral(" at %1, %2").arg(unit.last->latitude, 0, 'f', 4).arg(
                                                                         unit.last->longitude, 0, 'f', 4);
  if (!unit.state.empty()) text += QStringLiteral(", ") + toQt(unit.state);
  if (unit.overdue && unit.minutesSilent) text += QStringLiteral(", not heard for %1 minutes").arg(*unit.minutesSilent);
  return text;
}

}  // namespace

// Brings the marks in line with the units shown, one for each slot. An existing mark is reused
// rather than made anew, since deleting it would take the keyboard focus from the unit the
// operator had tabbed to.
void UnitPlotCanvas::placeMarks() {
  std::map<int, QWidget*> kept;
  for (const PlottedUnit& unit : shownUnits()) {
    QWidget* mark = marks_.contains(unit.slot) ? marks_[unit.slot] : new UnitMark(this);
    // Taken out of marks_ once matched, so what remains there after the loop belongs to slots no
    // longer shown, and is deleted.
    marks_.erase(unit.slot);
    kept[unit.slot] = mark;
    const QPointF p = at(projection_.toScreen(*unit.last));
    // The mark is a square of 22 pixels, the marker's 14 and 4 on each side, centred on the unit.
    const int side = static_cast<int>(2 * kMarkerRadius) + 8;
    mark->setGeometry(static_cast<int>(p.x()) - side / 2, static_cast<int>(p.y()) - side / 2, side, side);
    // Name and description are set only when they differ, as this runs on each redraw and each
    // step of a drag, and a screen reader could be told of a change every time.
    if (mark->accessibleName() != markName(unit)) mark->setAccessibleName(markName(unit));
    const QString description = markDescription(unit);
    if (mark->accessibleDescription() != description) mark->setAccessibleDescription(description);
    mark->show();
  }
  for (auto& [slot, gone] : marks_) delete gone;
  marks_ = std::move(kept);
}

UnitPlotCanvas::UnitPlotCanvas(Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setMinimumSize(320, 240);
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(QStringLiteral("Wheel: zoom. Drag: move. F or Home: fit all units. Tab: from unit to unit."));
  setAccessibleName(QStringLiteral("Unit Plot"));
  QAccessible::installFactory(unitMarkInterface);
  connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
  timer_.start(kRefreshMs);
}

// Runs on every timer tick and decides whether a new picture is due. The base map is checked
// before the early returns, so a file changed on disk is noticed during a replay and while the
// units are quiet.
void UnitPlotCanvas::refresh() {
  if (!isVisible()) return;
  if (const std::optional<std::string> change = baseMapChange(ctx_)) {
    dropBaseMap(ctx_, *change);
    update();
  }
  const std::uint64_t revision = unitsOf(ctx_).revision();
  // The count rises only while the units' revision stands still: after a redraw 19 quiet ticks
  // return here and the 20th, 5 seconds on, draws again. A changed revision goes through at once.
  if (revision == drawnRevision_ && ++ticksSinceDrawn_ < kTicksBetweenRedraws) return;
  // In a replay new pictures come from showUnitsFrom. drawnRevision_ is left behind on purpose of
  // the comparison above: units that changed meanwhile are taken up on the first tick after the
  // replay.
  if (replaying()) return;
  // A redraw for age alone keeps the view; only changed units can need another fit.
  if (following_ && revision != drawnRevision_) {
    projection_ = PlotProjection::fitting(pointsToFit(shownUnits()), width(), height(), kFitMargin, wantedKind());
  }
  drawnRevision_ = revision;
  ticksSinceDrawn_ = 0;
  placeMarks();
  update();
}

std::vector<PlottedUnit> UnitPlotCanvas::shownUnits() const { return source_ ? source_() : plottedUnits(ctx_); }

void UnitPlotCanvas::showUnitsFrom(UnitsSource source) {
  const bool was = replaying();
  source_ = std::move(source);
  // Entering or leaving the replay fits the picture to what it now shows; moments of one replay
  // keep the view, so the units move across it.
  if (was != replaying()) {
    // A view the operator had panned or zoomed to is given up here, on entering the replay and on
    // leaving it.
    following_ = true;
    projection_ = PlotProjection::fitting(pointsToFit(shownUnits()), width(), height(), kFitMargin, wantedKind());
  }
  placeMarks();
  update();
}

void UnitPlotCanvas::fitAll() {
  following_ = true;
  projection_ = PlotProjection::fitting(pointsToFit(shownUnits()), width(), height(), kFitMargin, wantedKind());
  placeMarks();
  update();
}

void UnitPlotCanvas::showView(const PlotProjection& projection) {
  following_ = false;
  // Must follow the clearing of following_, else it could refit, and must come before the given
  // view is stored: once the map's revision is taken up, the next painting leaves the view's kind
  // alone.
  followBaseMap();
  projection_ = projection;
  projection_.resize(width(), height());
  placeMarks();
  update();
}

// Renders through paintEvent, so an exported picture shows the view as it stands, at the canvas's
// size.
QImage UnitPlotCanvas::picture() { return grab().toImage(); }

bool UnitPlotCanvas::exportPng(const QString& path) { return picture().save(path, "PNG"); }

void UnitPlotCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawPlot(painter);
}

PlotKind UnitPlotCanvas::wantedKind() const {
  return ctx_.memos.of<BaseMap>().file() ? PlotKind::WebMercator : PlotKind::Equirectangular;
}

// Takes up a base map opened or closed since the last call, told by its revision; otherwise it
// returns at once, which lets drawPlot call it for every picture. A followed view is fitted again
// in the new projection, while one the operator chose only changes its kind.
void UnitPlotCanvas::followBaseMap() {
  const std::uint64_t revision = ctx_.memos.of<BaseMap>().revision();
  if (revision == baseMapRevision_) return;
  baseMapRevision_ = revision;
  if (following_) {
    projection_ = PlotProjection::fitting(pointsToFit(shownUnits()), width(), height(), kFitMargin, wantedKind());
  } else {
    projection_.setKind(wantedKind());
  }
}

void UnitPlotCanvas::dropBaseMapLater(const std::string& reason) {
  const std::uint64_t revision = ctx_.memos.of<BaseMap>().revision();
  // A delay of 0 runs this once control is back in the event loop, after the painting that still
  // uses the file. With the canvas as the timer's context, it does not run if the canvas is gone
  // by then. Several paintings may each queue a drop; the revision lets the first act and turns
  // the others away.
  QTimer::singleShot(0, this, [this, reason, revision] {
    if (ctx_.memos.of<BaseMap>().revision() != revision) return;  // dropped or replaced meanwhile
    dropBaseMap(ctx_, reason);
    update();
  });
}

// The ground the units are drawn on: the base map's tiles, or the plain grid without one.
void UnitPlotCanvas::drawBackdrop(QPainter& painter) {
  painter.fillRect(QRectF(0, 0, projection_.width(), projection_.height()), kBackground);
  const BaseMap& map = ctx_.memos.of<BaseMap>();
  if (!map.file()) {
    drawGrid(painter, projection_);
    return;
  }
  if (const std::optional<std::string> failure = baseMapLayer_.draw(painter, projection_, map)) {
    dropBaseMapLater(*failure);
  }
}

// Paints from the ground up: backdrop, tracks, emergency crosses, markers, labels, then scale bars
// and north arrow. The size and the base map's projection are settled first, since everything
// after converts through projection_. The units are read once, so all layers show the same state.
void UnitPlotCanvas::drawPlot(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  projection_.resize(width(), height());
  followBaseMap();
  const std::vector<PlottedUnit> units = shownUnits();
  drawBackdrop(painter);
  for (const PlottedUnit& unit : units) drawTrack(painter, projection_, unit);
  for (const PlottedUnit& unit : units) drawEmergencyPlaces(painter, projection_, unit);
  for (const PlottedUnit& unit : units) drawMarker(painter, projection_, unit);
  std::vector<PlotPoint> markers;
  // markers, units and labels_ share one index: entry i of each belongs to the same unit, so none
  // of them may be filtered or sorted alone.
  for (const PlottedUnit& unit : units) markers.push_back(projection_.toScreen(*unit.last));
  // The corner is chosen before the labels are placed, because they must keep out of it. The
  // radius of 13 pixels is that of the emergency ring, the widest round drawing about a marker.
  scaleCorner_ = clearCorner(markers, kMarkerRadius + 6, kScaleBoxWidth, kScaleBoxHeight, width(), height(), 10);
  const PlotBox northArrow{width() - 40.0, 6, 30, 40};
  labels_ = placeLabels(markers, labelSizes(painter, units), {scaleCorner_, northArrow}, kMarkerRadius + 2, width(),
                        height());
  for (std::size_t i = 0; i < units.size(); ++i) drawLabel(painter, projection_, units[i], labels_[i]);
  drawScaleBars(painter, projection_, scaleCorner_);
  drawNorthArrow(painter, width());
  if (const BaseMapFile* file = ctx_.memos.of<BaseMap>().file()) {
    BaseMapLayer::drawAttribution(painter, file->metadata(), width(), height());
  }
  if (units.empty()) {
    painter.setPen(kLabelColour);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No unit has reported a position yet."));
  }
}

std::vector<PlotBox> UnitPlotCanvas::labelSizes(QPainter& painter, const std::vector<PlottedUnit>& units) const {
  const QFontMetricsF metrics(labelFont(painter));
  std::vector<PlotBox> sizes;
  // Only width and height count here; left and top stay 0, as placeLabels finds the place.
  for (const PlottedUnit& unit : units) sizes.push_back({0, 0, metrics.horizontalAdvance(labelOf(unit)) + 2, metrics.height()});
  return sizes;
}

void UnitPlotCanvas::resizeEvent(QResizeEvent*) {
  // A followed view is fitted to the new size; a chosen one is kept and only told the size. The
  // marks are placed again because their positions are in pixels.
  if (following_) {
    projection_ = PlotProjection::fitting(pointsToFit(shownUnits()), width(), height(), kFitMargin, wantedKind());
  }
  projection_.resize(width(), height());
  placeMarks();
}

void UnitPlotCanvas::zoomBy(QPointF anchor, double factor) {
  following_ = false;
  projection_.zoomAt({anchor.x(), anchor.y()}, factor);
  placeMarks();
  update();
}

void UnitPlotCanvas::wheelEvent(QWheelEvent* event) {
  // Qt counts 120 for one notch of a common wheel; finer devices send less. Two notches zoom by
  // 1.25 x 1.25 = 1.5625, half a notch by about 1.12, and turning back gives the inverse, so the
  // same turn both ways restores the scale.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) zoomBy(event->position(), std::pow(kWheelStep, notches));
  event->accept();
}

void UnitPlotCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_ = event->position().toPoint();
}

void UnitPlotCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_) return;
  const QPoint now = event->position().toPoint();
  following_ = false;
  projection_.panBy(now.x() - dragFrom_->x(), now.y() - dragFrom_->y());
  // Each move pans by the distance since the previous event, so the start moves along; from 100 to
  // 110 and then 115 pans by 10 and 5, not by 10 and 15.
  dragFrom_ = now;
  placeMarks();
  update();
}

void UnitPlotCanvas::mouseReleaseEvent(QMouseEvent*) { dragFrom_.reset(); }

void UnitPlotCanvas::keyPressEvent(QKeyEvent* event) {
  const QPointF middle(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_F:
    case Qt::Key_Home: fitAll(); break;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so it zooms in without Shift too. Keys
    // zoom about the middle of the canvas, the wheel about the pointer.
    case Qt::Key_Equal: zoomBy(middle, kWheelStep); break;
    case Qt::Key_Minus: zoomBy(middle, 1 / kWheelStep); break;
    // Keys not used here go to the base class, which lets them pass on to the parent window.
    default: QWidget::keyPressEvent(event);
  }
}

UnitPlotWindow::UnitPlotWindow(Context& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
  setWindowTitle(QStringLiteral("Pinplot - Unit Plot"));
  resize(900, 700);
  // The canvas is made before the replay bar, which keeps a reference to it. Both have the window
  // as parent and are deleted with it.
  canvas_ = new UnitPlotCanvas(ctx, this);
  auto* fit = new QPushButton(QStringLiteral("&Fit all units"), this);
  auto* save = new QPushButton(QStringLiteral("&Export view as PNG..."), this);
  connect(fit, &QPushButton::clicked, this, [this] { canvas_->fitAll(); });
  auto* baseMap = new QPushButton(QStringLiteral("&Base map\u2026"), this);
  auto* noBaseMap = new QPushButton(QStringLiteral("&No base map"), this);
  connect(save, &QPushButton::clicked, this, [this] { exportView(); });
  connect(baseMap, &QPushButton::clicked, this, [this] { askForBaseMap(); });
  // The empty path stands for no base map in chooseBaseMapFile.
  connect(noBaseMap, &QPushButton::clicked, this, [this] { chooseBaseMapFile(""); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fit);
  buttons->addWidget(save);
  buttons->addWidget(baseMap);
  buttons->addWidget(noBaseMap);
  buttons->addStretch();
  replayBar_ = makeReplayBar(ctx, *canvas_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(canvas_, 1);
  layout->addWidget(replayBar_);
}

namespace {
const QString kPlaceKey = QStringLiteral("unitplot/geometry");
}  // namespace

// The first time: where the operator last put it, else beside the slot table.
void UnitPlotWindow::present() {
  if (!placed_) {
    const QSettings kept;
    // restoreGeometry fails on the empty value found when nothing was saved yet, and only then is
    // openingPlace_ asked, if one was given.
    if (!restoreGeometry(kept.value(kPlaceKey).toByteArray()) && openingPlace_) setGeometry(openingPlace_(size()));
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  // The canvas takes the focus so that its keys work as soon as the window opens.
  canvas_->setFocus();
}

void UnitPlotWindow::keepPlace() {
  // Moves and sizes set before the window is first placed, or while it is hidden, are not stored;
  // they would overwrite the place kept from the last run before present has read it.
  if (!isVisible() || !placed_) return;
  QSettings().setValue(kPlaceKey, saveGeometry());
}

void UnitPlotWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  keepPlace();
}

void UnitPlotWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  keepPlace();
}

void UnitPlotWindow::exportView() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export view as PNG"),
                                                    QDir::current().filePath(QStringLiteral("unitplot.png")),
                                                    QStringLiteral("PNG images (*.png)"));
  if (!path.isEmpty()) canvas_->exportPng(path);
}

void UnitPlotWindow::askForBaseMap() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Base map"), QString(),
                                                    QStringLiteral("MBTiles files (*.mbtiles);;All files (*)"));
  // Cancelling gives an empty path, which must stop here: passed on, it would close the map now
  // open.
  if (!path.isEmpty()) chooseBaseMapFile(path.toStdString());
}

void UnitPlotWindow::chooseBaseMapFile(const std::string& path) {
  ctx_.state.asAct([&] {
    if (path.empty()) {
      clearBaseMap(ctx_);
    } else {
      chooseBaseMap(ctx_, path);
    }
  });
  // Changes the projection at once if a map was opened or closed, without waiting for the next
  // painting.
  canvas_->followBaseMap();
  canvas_->update();
}

// The window is made at the start but not shown; a click on the menu entry or on a slot's
// CallIDLastHeard presents this same window each time, so its view and replay last between
// openings.
UnitPlotWindow* installUnitPlotWindow(Context& ctx, QWidget* parent) {
  auto* window = new UnitPlotWindow(ctx, parent);
  ctx.state.unitplotmenu.on(Event::Click, [window] { window->present(); });
  for (int n = 1; n <= kSlotCount; ++n) ctx.state.slots[n].CallIDLastHeard.on(Event::Click, [window] { window->present(); });
  return window;
}

}  // namespace pinplot
