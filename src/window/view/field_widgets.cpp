#include "window/view/field_widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <regex>

#include "platform/qt/qt_text.h"
#include "window/field.h"
#include "window/view/field_binder.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

constexpr Colour kDisabledTextColour = 0x808080;
constexpr int kIndicatorPixels = 24;
constexpr int kButtonMarginPixels = 8;

// Layout details the field list does not carry.
bool centred(const std::string& name) {
  static const std::regex pattern("callsign[1-8]location|overdue");
  return std::regex_match(name, pattern);
}

bool bordered(const std::string& name) {
  static const std::regex pattern("CallID[1-8]LastHeard");
  return std::regex_match(name, pattern);
}

// Mouse acts on widgets that have no signal for them. The act runs from the event loop, after
// the mouse event is done with, since a handler may let other events run.
class MouseActs : public QObject {
 public:
  MouseActs(QWidget* widget, Field& field, FieldBinder& binder, bool clicks)
      : QObject(widget), field_(field), binder_(binder), clicks_(clicks) {
    widget->installEventFilter(this);
  }

  // A double-click is a click then a double-click: the release that ends it is no new click.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      inDoubleClick_ = true;
      later([](Field& f) { f.userDblClick(); });
    } else if (event->type() == QEvent::MouseButtonRelease) {
      if (clicks_ && !inDoubleClick_) later([](Field& f) { f.userClick(); });
      inDoubleClick_ = false;
    }
    return false;
  }

 private:
  void later(void (*userAct)(Field&)) {
    QMetaObject::invokeMethod(
        this, [this, userAct] { binder_.act(field_, userAct); }, Qt::QueuedConnection);
  }

  Field& field_;
  FieldBinder& binder_;
  bool clicks_;
  bool inDoubleClick_ = false;
};

// A text field entered (by a click, a tab or the logic's request) runs the field's GotFocus; the
// focus coming back with its window, from another program or a menu, is no entry.
class FocusActs : public QObject {
 public:
  FocusActs(QWidget* widget, Field& field, FieldBinder& binder) : QObject(widget), field_(field), binder_(binder) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    const auto* focus = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event) : nullptr;
    if (focus && focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason) {
      QMetaObject::invokeMethod(
          this, [this] { binder_.act(field_, [](Field& f) { f.userFocus(); }); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  Field& field_;
  FieldBinder& binder_;
};

// What every kind of widget shows alike: place, font, state and the text shown when the pointer
// rests on it (which the logic changes, as the slot letters' last report).
void place(QWidget* widget, const Field& field, QPoint origin) {
  const QRect rect = pixelRect(field.left() - origin.x(), field.top() - origin.y(), field.width(), field.height());
  if (widget->geometry() != rect) widget->setGeometry(rect);
  const QFont font = layoutFont(widget->font(), field.fontSize(), field.bold());
  if (widget->font() != font) widget->setFont(font);
  widget->setEnabled(field.enabled());
  widget->setVisible(field.visible());
  const QString toolTip = toQt(field.toolTip());
  if (widget->toolTip() != toolTip) widget->setToolTip(toolTip);
}

// Background for every state; text colour only while enabled, so a disabled field looks it.
void colour(QWidget* widget, QPalette::ColorRole back, QPalette::ColorRole fore, const Field& field) {
  QPalette palette = widget->palette();
  palette.setColor(back, qtColour(field.backColor()));
  palette.setColor(QPalette::Active, fore, qtColour(field.foreColor()));
  palette.setColor(QPalette::Inactive, fore, qtColour(field.foreColor()));
  palette.setColor(QPalette::Disabled, fore, qtColour(kDisabledTextColour));
  if (palette != widget->palette()) widget->setPalette(palette);
}

// Button captions wrap at blanks to the button's width, as the layout expects; Qt's buttons
// would cut them. `reserved` is what the button's own drawing takes (a check box's box).
QString wrapped(const std::string& caption, const QWidget* widget, int reserved) {
  const QString text = toQt(caption);
  const QFontMetrics metrics(widget->font());
  const int width = widget->width() - reserved;
  const bool twoLinesFit = widget->height() >= 2 * metrics.lineSpacing();
  if (!twoLinesFit || text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) <= width) return text;
  QString result, line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      result += line + QLatin1Char('\n');
      line = word;
    } else {
      line = longer;
    }
  }
  return result + line;
}

// A received line keeps its CR in the state; a one-line field shows it without line breaks.
QString shownLine(const std::string& text) {
  QString shown = toQt(text);
  shown.remove(QLatin1Char('\r'));
  shown.remove(QLatin1Char('\n'));
  return shown;
}

QWidget* textField(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* edit = new QLineEdit(parent);
  if (centred(field.name())) edit->setAlignment(Qt::AlignCenter);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&field, &binder](const QString& text) {
    binder.act(field, [&text](Field& f) { f.userEdit(fromQt(text)); });
  });
  new MouseActs(edit, field, binder, false);
  new FocusActs(edit, field, binder);
  binder.bind(field, [edit, &field, origin, focusRequests = field.focusRequests()]() mutable {
    const QSignalBlocker block(edit);
    place(edit, field, origin);
    colour(edit, QPalette::Base, QPalette::Text, field);
    edit->setReadOnly(field.locked());
    if (field.maxLength() > 0) edit->setMaxLength(field.maxLength());
    const QString shown = shownLine(field.text());
    if (edit->text() != shown) {
      edit->setText(shown);
      // Show the beginning, as a field that is not being typed in does.
      if (!edit->hasFocus()) edit->setCursorPosition(0);
    }
    if (field.focusRequests() != focusRequests) {
      focusRequests = field.focusRequests();
      edit->setFocus();
    }
  });
  return edit;
}

QWidget* label(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* text = new QLabel(parent);
  text->setAutoFillBackground(true);
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (bordered(field.name())) text->setFrameShape(QFrame::Box);
  new MouseActs(text, field, binder, true);
  binder.bind(field, [text, &field, origin] {
    place(text, field, origin);
    colour(text, QPalette::Window, QPalette::WindowText, field);
    text->setText(toQt(field.caption()));
  });
  return text;
}

// Check boxes, option buttons and command buttons: a click runs the field's click.
template <class Button>
Button* button(Field& field, QWidget* parent, FieldBinder& binder) {
  auto* widget = new Button(parent);
  QObject::connect(widget, &QAbstractButton::clicked, widget,
                   [&field, &binder] { binder.act(field, [](Field& f) { f.userClick(); }); });
  return widget;
}

QWidget* checkBox(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  QAbstractButton* box = field.kind() == FieldKind::CheckBox
                             ? static_cast<QAbstractButton*>(button<QCheckBox>(field, parent, binder))
                             : button<QRadioButton>(field, parent, binder);
  // The state keeps one option of a group set; the widgets only show it.
  box->setAutoExclusive(false);
  box->setBackgroundRole(QPalette::Window);
  box->setAutoFillBackground(true);
  binder.bind(field, [box, &field, origin] {
    const QSignalBlocker block(box);
    place(box, field, origin);
    colour(box, QPalette::Window, QPalette::WindowText, field);
    box->setText(wrapped(field.caption(), box, kIndicatorPixels));
    box->setChecked(field.value() != 0);
  });
  return box;
}

QWidget* commandButton(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* push = button<QPushButton>(field, parent, binder);
  // A button with no caption (the developer's hidden button) draws nothing.
  if (field.caption().empty()) push->setFlat(true);
  binder.bind(field, [push, &field, origin] {
    const QSignalBlocker block(push);
    place(push, field, origin);
    push->setText(wrapped(field.caption(), push, kButtonMarginPixels));
  });
  return push;
}

QWidget* frame(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* box = new QGroupBox(parent);
  box->setAutoFillBackground(true);
  binder.bind(field, [box, &field, origin] {
    place(box, field, origin);
    colour(box, QPalette::Window, QPalette::WindowText, field);
    box->setTitle(toQt(field.caption()));
  });
  return box;
}

}  // namespace

bool hasWidget(const Field& field) {
  switch (field.kind()) {
    case FieldKind::TextField:
    case FieldKind::Label:
    case FieldKind::CheckBox:
    case FieldKind::OptionButton:
    case FieldKind::CommandButton:
    case FieldKind::Frame: return true;
    default: return false;
  }
}

QWidget* createFieldWidget(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  QWidget* widget = nullptr;
  switch (field.kind()) {
    case FieldKind::TextField: widget = textField(field, parent, origin, binder); break;
    case FieldKind::Label: widget = label(field, parent, origin, binder); break;
    case FieldKind::CheckBox:
    case FieldKind::OptionButton: widget = checkBox(field, parent, origin, binder); break;
    case FieldKind::CommandButton: widget = commandButton(field, parent, origin, binder); break;
    case FieldKind::Frame: widget = frame(field, parent, origin, binder); break;
    default: return nullptr;
  }
  widget->setObjectName(toQt(field.name()));
  return widget;
}

}  // namespace pinplot
