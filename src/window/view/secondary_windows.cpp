#include "window/view/secondary_windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <algorithm>
#include <string>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"
#include "window/view/form_view.h"
#include "window/view/keyboard_access.h"
#include "window/view/qr_code.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

// The windows drawn elsewhere: the outer window and its form are the main window, and the help
// pages have a viewer of their own.
bool drawnElsewhere(const MainWindowState& state, const Field& form) {
  return &form == &state.pinplotMDIForm1 || &form == &state.Form1 || &form == &state.pgmhelpwindow;
}

// The speed dialog holds the program until it is answered.
bool modal(const MainWindowState& state, const Field& form) { return &form == &state.Form3; }

// A window whose frame's close button hides its form instead of destroying anything. Return
// presses its default button (or the push button that has the focus), Escape its cancel button,
// or hides it as the close button does.
class FormWindow : public QWidget {
 public:
  FormWindow(Field& form, FieldBinder& binder, QWidget* parent, DialogButtons buttons = {})
      : QWidget(parent, Qt::Window), form_(form), binder_(binder), buttons_(buttons) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    binder_.act(form_, [](Field& f) { f.setVisible(false); });
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      if (focused && isAncestorOf(focused)) focused->click();
      else if (buttons_.defaultButton) pressButton(*buttons_.defaultButton);
      return;
    }
    if (key == Qt::Key_Escape) {
      if (buttons_.cancelButton) pressButton(*buttons_.cancelButton);
      else binder_.act(form_, [](Field& f) { f.setVisible(false); });
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  void pressButton(Field& button) {
    const QWidget* widget = findChild<QWidget*>(toQt(button.name()));
    if (widget && widget->isVisible() && widget->isEnabled()) binder_.act(button, [](Field& f) { f.userClick(); });
  }

  Field& form_;
  FieldBinder& binder_;
  DialogButtons buttons_;
};

// A screen reader announces the windows as dialogs, with their text, as they open.
QAccessibleInterface* formWindowInterface(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<FormWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Dialog);
  return nullptr;
}

void centre(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
}

QWidget* buildWindow(MainWindowState& state, Field& form, FieldBinder& binder, QWidget* parent) {
  auto* window = new FormWindow(form, binder, parent, dialogButtonsOf(state, form));
  window->setObjectName(toQt(form.name()));
  window->setFont(layoutFace());
  const bool modal = pinplot::modal(state, form);
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  buildFields(state, binder, &form, window);
  nameFields(state, binder, &form, window);
  keyOptionGroups(state, binder, window);
  keyDialogs(state, binder, &form, window);
  binder.bind(form, [window, &form, &binder, modal] {
    window->setWindowTitle(toQt(form.caption()));
    window->setFixedSize(pixelSize(form.width(), form.height(), binder.look().scale));
    if (form.visible() == window->isVisible()) return;
    if (form.visible() && modal) centre(window);
    window->setVisible(form.visible());
    if (form.visible()) window->raise();
  });
  return window;
}

// The help pages' viewer: links between the pages are followed, links out of them open the
// desktop's browser. It opens at its listed size and may be resized.
QWidget* buildHelpWindow(Field& form, FieldBinder& binder, QWidget* parent) {
  auto* window = new FormWindow(form, binder, parent);
  window->setObjectName(toQt(form.name()));
  auto* browser = new QTextBrowser(window);
  browser->setObjectName(QStringLiteral("helpbrowser"));
  browser->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
  const QString page = helpPagePath();
  if (page.isEmpty()) {
    browser->setPlainText(QStringLiteral("The help pages are not installed beside the program (") +
                          QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pinplot/help)."));
  } else {
    browser->setSource(QUrl::fromLocalFile(page));
  }
  window->resize(pixelSize(form.width(), form.height()));
  binder.bind(form, [window, &form] {
    window->setWindowTitle(toQt(form.caption()));
    if (form.visible() == window->isVisible()) return;
    window->setVisible(form.visible());
    if (form.visible()) window->raise();
  });
  return window;
}

// The status board window's QR code: the first of the addresses its label lists, drawn above it
// at a size a phone's camera reads from across a table.
void addBoardCode(MainWindowState& state, FieldBinder& binder, QWidget* window) {
  auto* code = new QLabel(window);
  code->setObjectName(QStringLiteral("statusboardqr"));
  code->setAlignment(Qt::AlignCenter);
  code->setGeometry(pixelRect(120, 120, 5160, 4800));
  const Field& urls = state.FormStatusBoard_LabelUrls;
  binder.bind(urls, [code, &urls] {
    const QString first = toQt(urls.caption()).split(QRegularExpression(QStringLiteral("[\r\n]+"))).front();
    const QImage full = first.isEmpty() ? QImage() : qrCodeImage(first, 1);
    if (full.isNull()) {
      code->clear();
      return;
    }
    const int scale = std::max(1, std::min(code->width(), code->height()) / full.width());
    code->setPixmap(QPixmap::fromImage(qrCodeImage(first, scale)));
    code->setAccessibleName(QStringLiteral("QR code of ") + first);
  });
}

}  // namespace

QString helpPagePath() {
  const QString installed =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pinplot/help/index.html"));
  return QFileInfo::exists(installed) ? QFileInfo(installed).canonicalFilePath() : QString();
}

std::vector<QWidget*> buildSecondaryWindows(MainWindowState& state, FieldBinder& binder, QWidget* parent) {
  QAccessible::installFactory(formWindowInterface);
  std::vector<QWidget*> windows;
  for (Field* field : state.allFields()) {
    if (field->kind() == FieldKind::Form && !drawnElsewhere(state, *field)) {
      windows.push_back(buildWindow(state, *field, binder, parent));
      if (field == &state.FormStatusBoard) addBoardCode(state, binder, windows.back());
    }
  }
  windows.push_back(buildHelpWindow(state.pgmhelpwindow, binder, parent));
  return windows;
}

}  // namespace pinplot
