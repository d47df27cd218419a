#include "window/view/main_window_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/form_view.h"
#include "window/view/keyboard_access.h"
#include "window/view/menu_bar.h"
#include "window/view/secondary_windows.h"
#include "window/view/view_units.h"
#include "window/window_commands.h"

namespace pinplot {

namespace {

constexpr int kMaximised = 2;

void fillWith(QWidget* widget, Colour colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, qtColour(colour));
  // Sets the palette only when the colour differs, as this runs at each repaint of the field,
  // whatever changed.
  if (palette != widget->palette()) widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// Black text on white, white on the dark highlight, and a disabled text still readable (7 to 1).
QPalette highContrastPalette() {
  QPalette palette;
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                                         QPalette::ToolTipBase, QPalette::Light, QPalette::Midlight}) {
    palette.setColor(role, Qt::white);
  }
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::ToolTipText, QPalette::Dark, QPalette::Shadow, QPalette::Mid}) {
    palette.setColor(role, Qt::black);
  }
  palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::PlaceholderText, QColor(0x59, 0x59, 0x59));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, QColor(0x59, 0x59, 0x59));
  }
  return palette;
}

MainWindowView::MainWindowView(MainWindowState& state) : state_(state), binder_(state) {
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  // It scrolls to the control that takes the focus; it is no stop of the Tab key itself.
  area->setFocusPolicy(Qt::NoFocus);
  // The compressed view leaves the window hardly taller than its menu bar.
  area->setMinimumSize(1, 1);
  form_ = buildForm(state, binder_, area);
  area->setWidget(form_);
  setCentralWidget(area);
  buildMenuBar(menuBar(), state, binder_);
  bindOuterWindow(state.pinplotMDIForm1);
  bindForm(state.Form1);
  secondaryWindows_ = buildSecondaryWindows(state, binder_, this);
  nameFields(state, binder_, nullptr, form_);
  orderTabs(state, form_);
  keyOptionGroups(state, binder_, form_);
  keyDialogs(state, binder_, nullptr, form_);
  keepPressureShortcuts(state, form_);
  for (const Field* entry : pressureEntries(state)) actionOf(entry->name())->setShortcutContext(Qt::ApplicationShortcut);
  showFocusRing(this);
  bindLook();
}

// The look the Window menu chooses, for the fields and for what Qt draws itself (menus, message
// boxes, the Unit Plot's buttons).
MainWindowView::~MainWindowView() {
  if (binder_.look() == ViewLook{}) return;
  QApplication::setPalette(ordinaryPalette_);
  QApplication::setFont(ordinaryFont_);
}

void MainWindowView::bindLook() {
  ordinaryPalette_ = QApplication::palette();
  ordinaryFont_ = QApplication::font();
  auto apply = [this, ordinary = ordinaryPalette_, ordinaryFont = ordinaryFont_] {
    const ViewLook look{textSizePercent(state_) / 100.0, state_.highcontrastmenu.checked()};
    if (look == binder_.look()) return;
    binder_.setLook(look);
    QApplication::setPalette(look.highContrast ? highContrastPalette() : ordinary);
    QFont font = ordinaryFont;
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * look.scale);
    else font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * look.scale)));
    QApplication::setFont(font);
  };
  for (Field* entry : {&state_.highcontrastmenu, &state_.textsize100, &state_.textsize125, &state_.textsize150,
                       &state_.textsize200}) {
    binder_.bind(*entry, apply);
  }
}

// The outer window: its caption and colour, and its place when the logic changes it (it
// opens maximised, as the program starts).
void MainWindowView::bindOuterWindow(Field& outer) {
  struct Place {
    int windowState, left, top, width, height;
    bool operator==(const Place&) const = default;
  };
  auto placeOf = [&outer] {
    return Place{outer.windowState(), outer.left(), outer.top(), outer.width(), outer.height()};
  };
  binder_.bind(outer, [this, &outer, placeOf, painted = placeOf()]() mutable {
    setWindowTitle(toQt(outer.caption()));
    fillWith(centralWidget(), outer.backColor());
    const Place place = placeOf();
    if (place == painted) return;
    painted = place;
    if (place.windowState == kMaximised) {
      showMaximized();
      return;
    }
    showNormal();
    const QRect rect = pixelRect(place.left, place.top, place.width, place.height);
    resize(rect.width() > 0 ? rect.width() : width(), rect.height() > 0 ? rect.height() : height());
    // The place is the frame's, title bar included, and never above or left of the screen's room
    // for windows: a title bar off the screen cannot be grabbed to move the window back.
    const QRect room = screen()->availableGeometry();
    move(std::max(rect.x(), room.left()), std::max(rect.y(), room.top()));
  });
}

void MainWindowView::bindForm(Field& form) {
  binder_.bind(form, [this, &form] {
    fillWith(form_, form.backColor());
    form_->setFixedSize(pixelSize(form.width(), form.height(), binder_.look().scale));
    form_->setVisible(form.visible());
  });
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  binder_.act(state_.exitbutton, [](Field& button) { button.userClick(); });
}

QWidget* MainWindowView::widgetOf(std::string_view fieldName) const {
  // The search goes down through frames, but not into the secondary windows, which are children of
  // the main window and not of the form.
  return form_->findChild<QWidget*>(toQt(fieldName));
}

QWidget* MainWindowView::secondaryWindow(std::string_view formName) const {
  for (QWidget* window : secondaryWindows_) {
    if (window->objectName() == toQt(formName)) return window;
  }
  return nullptr;
}

// The left half of the unit slot rows, as far as the window shows it, in screen coordinates.
QRect MainWindowView::slotTableLeftHalfShown() const {
  QRect table;
  for (int n = 1; n <= kSlotCount; ++n) {
    const StationSlot& slot = state_.slots[n];
    for (const Field* field : {&slot.CallsignID, &slot.CallIDLastHeard, &slot.LabelCallidLetter,
                               &slot.callsignlocation, &slot.callsigntrack, &slot.Teamname}) {
      const QWidget* widget = widgetOf(field->name());
      if (widget && widget->isVisible()) table |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
  }
  // Halves the width from the left edge, rounding up: 301 pixels become 151. With no visible field
  // the rectangle is empty and stays so.
  table.setWidth((table.width() + 1) / 2);
  // The cast relies on the constructor having made a QScrollArea the central widget.
  const auto* area = static_cast<const QScrollArea*>(centralWidget());
  const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
  return table.intersected(shown);
}

BoxRoom MainWindowView::boxRoom() const {
  return {frameGeometry(), screen()->availableGeometry(), slotTableLeftHalfShown()};
}

QRect MainWindowView::besideSlotTable(QSize wanted) const {
  int right = 0, top = frameGeometry().top();
  for (int n = 1; n <= kSlotCount; ++n) {
    const QWidget* name = widgetOf(state_.slots[n].Teamname.name());
    if (!name) continue;
    right = std::max(right, name->mapToGlobal(QPoint(name->width(), 0)).x());
    if (n == 1) top = name->mapToGlobal(QPoint(0, 0)).y();
  }
  const QRect room = screen()->availableGeometry();
  const int left = std::min(right + 12, room.right() - 320);
  const int width = std::min(wanted.width(), room.right() - left);
  const int height = std::min(wanted.height(), room.bottom() - top);
  return {left, std::max(top, room.top()), width, height};
}

QAction* MainWindowView::actionOf(std::string_view fieldName) const {
  return menuBar()->findChild<QAction*>(toQt(fieldName));
}

}  // namespace pinplot
