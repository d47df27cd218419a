// The Unit Plot window: draws the units the plot's arithmetic places (unitplot/unit_plot.h) and
// passes the operator's wheel, drag and keys to it. It reads only the units and their tracks kept
// in memory, a few times a second at most, or while it replays the operation, the operation's
// record; the only file it reads itself is the base map chosen to lie under the units.
#pragma once

#include <QImage>
#include <QRect>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <functional>
#include <optional>
#include <vector>

#include "unitplot/qt/base_map_layer.h"
#include "unitplot/unit_plot.h"

namespace pinplot {

struct Context;
class ReplayBar;

class UnitPlotCanvas : public QWidget {
 public:
  explicit UnitPlotCanvas(Context& ctx, QWidget* parent = nullptr);

  // Fits every unit into the view, and keeps doing so as reports come until the operator
  // zooms or pans.
  void fitAll();
  QImage picture();
  bool exportPng(const QString& path);
  const PlotProjection& projection() const { return projection_; }
  // Shows this view of the plot (its size the canvas's), no longer following the units.
  void showView(const PlotProjection& projection);
  // Draws the whole plot (base map, grid, tracks, units, scale) on `painter`, `width` x `height`.
  void drawPlot(QPainter& painter);
  // Takes up a base map opened or closed since: the projection becomes the one it is drawn in.
  void followBaseMap();
  // Forgets the decoded tiles of the base map, as if it had just been opened.
  void forgetTiles() { baseMapLayer_.forget(); }
  // Draws the units `source` gives (a replay of a moment of the operation) instead of the units
  // as they are; an empty source goes back to them. Drawn again at once.
  using UnitsSource = std::function<std::vector<PlottedUnit>()>;
  void showUnitsFrom(UnitsSource source);
  bool replaying() const { return static_cast<bool>(source_); }
  // Where the last picture put the units' labels (in the order of the units shown) and the scale bars.
  const std::vector<PlacedLabel>& labels() const { return labels_; }
  const PlotBox& scaleBarCorner() const { return scaleCorner_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();
  void zoomBy(QPointF anchor, double factor);
  // Web Mercator while a base map is open, equirectangular without one.
  PlotKind wantedKind() const;
  void drawBackdrop(QPainter& painter);
  std::vector<PlotBox> labelSizes(QPainter& painter, const std::vector<PlottedUnit>& units) const;
  // Drops the base map once the painting is over: a message box may not open inside it.
  void dropBaseMapLater(const std::string& reason);
  std::vector<PlottedUnit> shownUnits() const;
  UnitsSource source_;
  // Keeps one child per unit where its mark is drawn, named for a screen reader ("Unit A,
  // Engine 3": "KD7ABC at 45.5200, -122.6800, moving") and reached with Tab.
  void placeMarks();

  Context& ctx_;
  PlotProjection projection_;
  bool following_ = true;
  std::uint64_t drawnRevision_ = ~std::uint64_t{0};
  int ticksSinceDrawn_ = 0;
  std::optional<QPoint> dragFrom_;
  QTimer timer_;
  BaseMapLayer baseMapLayer_;
  std::uint64_t baseMapRevision_ = 0;
  std::map<int, QWidget*> marks_;  // by slot
  std::vector<PlacedLabel> labels_;
  PlotBox scaleCorner_;
};

class UnitPlotWindow : public QWidget {
 public:
  explicit UnitPlotWindow(Context& ctx, QWidget* parent = nullptr);
  UnitPlotCanvas& canvas() { return *canvas_; }
  ReplayBar& replayBar() { return *replayBar_; }
  // Shows the window in front.
  void present();
  // The base map as the operator chooses it: a file, or none ("" from "No base map").
  void chooseBaseMapFile(const std::string& path);
  // Where the window first opens when it has never been put anywhere (beside the slot table).
  void setOpeningPlace(std::function<QRect(QSize)> place) { openingPlace_ = std::move(place); }

 protected:
  // The place the operator puts the window is kept for the next time it opens, in this run and
  // the next.
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void keepPlace();
  void exportView();
  void askForBaseMap();
  Context& ctx_;
  UnitPlotCanvas* canvas_;
  ReplayBar* replayBar_;
  std::function<QRect(QSize)> openingPlace_;
  bool placed_ = false;
};

// Makes the window (hidden) and opens it from the Window menu entry "Unit Plot" and from a click
// on a unit's last-heard box in the slot table.
UnitPlotWindow* installUnitPlotWindow(Context& ctx, QWidget* parent);

}  // namespace pinplot
