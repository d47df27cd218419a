// The window's style: Fusion, with the panel of a text field drawn once for each size, colour
// and state and copied from then on. Fusion draws that panel as an antialiased rounded
// rectangle with a shadow line, which costs more than the text inside it, and the slot table
// repaints two dozen text fields after every burst of reports.
#pragma once

#include <QProxyStyle>

namespace pinplot {

class FieldStyle : public QProxyStyle {
 public:
  // Draws as `base` does (the style takes it over).
  explicit FieldStyle(QStyle* base);
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// The program's style: Fusion, which draws the colours the window state gives its fields, with
// the text field panels kept.
QStyle* createWindowStyle();

}  // namespace pinplot
