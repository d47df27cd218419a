#include "window/view/secondary_windows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <string>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"
#include "window/view/field_widgets.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

struct SecondaryWindow {
  Field MainWindowState::*form;
  const char* prefix;  // its fields' names begin with it
  bool modal;
  const char* prompt;  // a fixed caption the logic never touches, or nullptr
};

const SecondaryWindow kWindows[] = {
    {&MainWindowState::Form3, "Form3.", true, "Select the BAUD rate  to use between Pinplot and your TNC Device"},
    {&MainWindowState::Form5Message, "Form5Message.", false, nullptr},
};

// A window whose frame's close button hides its form instead of destroying anything.
class FormWindow : public QWidget {
 public:
  FormWindow(Field& form, FieldBinder& binder, QWidget* parent)
      : QWidget(parent, Qt::Window), form_(form), binder_(binder) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    binder_.act(form_, [](Field& f) { f.setVisible(false); });
  }

 private:
  Field& form_;
  FieldBinder& binder_;
};

void addPrompt(QWidget* window, const char* prompt) {
  auto* label = new QLabel(QString::fromLatin1(prompt), window);
  label->setWordWrap(true);
  label->setGeometry(pixelRect(240, 120, 3015, 615));
}

void centre(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
}

QWidget* buildWindow(MainWindowState& state, const SecondaryWindow& w, FieldBinder& binder, QWidget* parent) {
  Field& form = state.*w.form;
  auto* window = new FormWindow(form, binder, parent);
  window->setObjectName(toQt(form.name()));
  window->setFont(layoutFace());
  if (w.modal) window->setWindowModality(Qt::ApplicationModal);
  if (w.prompt) addPrompt(window, w.prompt);
  for (Field* field : state.allFields()) {
    if (field->name().rfind(w.prefix, 0) == 0 && hasWidget(*field)) {
      createFieldWidget(*field, window, QPoint(0, 0), binder);
    }
  }
  binder.bind(form, [window, &form, modal = w.modal] {
    window->setWindowTitle(toQt(form.caption()));
    window->setFixedSize(pixels(form.width()), pixels(form.height()));
    if (form.visible() == window->isVisible()) return;
    if (form.visible() && modal) centre(window);
    window->setVisible(form.visible());
    if (form.visible()) window->raise();
  });
  return window;
}

}  // namespace

std::vector<QWidget*> buildSecondaryWindows(MainWindowState& state, FieldBinder& binder, QWidget* parent) {
  std::vector<QWidget*> windows;
  for (const SecondaryWindow& w : kWindows) windows.push_back(buildWindow(state, w, binder, parent));
  return windows;
}

}  // namespace pinplot
