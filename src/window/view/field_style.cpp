#include "window/view/field_style.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace pinplot {

namespace {

// Everything the panel's pixels depend on: its size and the screen's scale, its state (enabled,
// focus, read-only), its frame, its colours (the palette's key changes with any colour) and
// the direction of its text.
QString panelKey(const QStyleOptionFrame& panel, qreal ratio) {
  return QStringLiteral("pinplot-panel-%1x%2@%3-%4-%5-%6-%7-%8")
      .arg(panel.rect.width())
      .arg(panel.rect.height())
      .arg(ratio)
      .arg(static_cast<int>(panel.state))
      .arg(panel.lineWidth)
      .arg(panel.midLineWidth)
      .arg(panel.palette.cacheKey())
      .arg(static_cast<int>(panel.direction));
}

}  // namespace

FieldStyle::FieldStyle(QStyle* base) : QProxyStyle(base) {}

void FieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  const auto* panel = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element != PE_PanelLineEdit || !panel || panel->rect.isEmpty() || !painter->device()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const qreal ratio = painter->device()->devicePixelRatio();
  const QString key = panelKey(*panel, ratio);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap(panel->rect.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QStyleOptionFrame atOrigin = *panel;
    atOrigin.rect.moveTo(0, 0);
    QPainter drawn(&pixmap);
    QProxyStyle::drawPrimitive(element, &atOrigin, &drawn, widget);
    drawn.end();
    QPixmapCache::insert(key, pixmap);
  }
  painter->drawPixmap(panel->rect.topLeft(), pixmap);
}

QStyle* createWindowStyle() { return new FieldStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

}  // namespace pinplot
