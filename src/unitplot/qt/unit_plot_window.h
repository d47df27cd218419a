// The Unit Plot window: draws the units the plot's arithmetic places (unitplot/unit_plot.h) and
// passes the operator's wheel, drag and keys to it. It reads only the state and the tracks kept
// in memory, a few times a second at most, and never a file.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "unitplot/unit_plot.h"

namespace pinplot {

struct Context;

class UnitPlotCanvas : public QWidget {
 public:
  explicit UnitPlotCanvas(Context& ctx, QWidget* parent = nullptr);

  // Fits every unit into the view, and keeps doing so as reports come until the operator
  // zooms or pans.
  void fitAll();
  QImage picture();
  bool exportPng(const QString& path);
  const PlotProjection& projection() const { return projection_; }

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

  Context& ctx_;
  PlotProjection projection_;
  bool following_ = true;
  std::uint64_t drawnRevision_ = ~std::uint64_t{0};
  int ticksSinceDrawn_ = 0;
  std::optional<QPoint> dragFrom_;
  QTimer timer_;
};

class UnitPlotWindow : public QWidget {
 public:
  explicit UnitPlotWindow(Context& ctx, QWidget* parent = nullptr);
  UnitPlotCanvas& canvas() { return *canvas_; }
  // Shows the window in front.
  void present();

 private:
  void exportView();
  UnitPlotCanvas* canvas_;
};

// Makes the window (hidden) and opens it from the Window menu entry "Unit Plot" and from a click
// on a unit's last-heard box in the slot table.
UnitPlotWindow* installUnitPlotWindow(Context& ctx, QWidget* parent);

}  // namespace pinplot
