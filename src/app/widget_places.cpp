#include "app/widget_places.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "common/temporary_file.h"

#include "window/main_window_state.h"
#include "window/view/main_window_view.h"

namespace pinplot {

WidgetPlaces::WidgetPlaces(MainWindowView& view, MainWindowState& state, std::string file)
    : QObject(&view), view_(view), state_(state), file_(std::move(file)) {
  view_.installEventFilter(this);
  view_.form()->installEventFilter(this);
  for (Field* field : state_.allFields())
    if (QWidget* widget = view_.widgetOf(field->name())) widget->installEventFilter(this);
  writeSoon();
}

bool WidgetPlaces::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: writeSoon(); break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

// A burst of changes (the window maximised, a frame laid out again) is written once.
void WidgetPlaces::writeSoon() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    write();
  });
}

namespace {

std::string placeLine(const std::string& name, const QWidget& widget) {
  const QPoint topLeft = widget.mapToGlobal(QPoint(0, 0));
  return name + ' ' + std::to_string(topLeft.x()) + ' ' + std::to_string(topLeft.y()) + ' ' +
         std::to_string(widget.width()) + ' ' + std::to_string(widget.height()) + '\n';
}

}  // namespace

void WidgetPlaces::write() {
  // The window itself first, under the name of its field: a test compares it with where the
  // window system has the window, to know that the places below are current.
  std::string places = placeLine(state_.pinplotMDIForm1.name(), view_);
  for (Field* field : state_.allFields()) {
    const QWidget* widget = view_.widgetOf(field->name());
    if (widget && widget->isVisible()) places += placeLine(field->name(), *widget);
  }
  try {
    TemporaryFile temporary(file_, 0666);
    temporary.write(places);
    temporary.close();
    if (::rename(temporary.path().c_str(), file_.c_str()) == 0) temporary.release();
  } catch (const std::exception&) {
    // The places are for a test's eyes only; the next change writes them again.
  }
}

}  // namespace pinplot
