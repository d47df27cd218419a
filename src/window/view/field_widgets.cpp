#include "window/view/field_widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/file_lists.h"
#include "platform/qt/qt_text.h"
#include "window/field.h"
#include "window/view/contrast.h"
#include "window/view/field_binder.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

constexpr Colour kDisabledTextColour = 0x808080;
constexpr int kIndicatorPixels = 24;
constexpr int kButtonMarginPixels = 8;

Qt::Alignment qtAlignment(Align align) {
  switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Centre: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
  }
  return Qt::AlignLeft;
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

// The field's place from the list, in pixels of its holder.
QRect listedRect(const Field& field, QPoint origin, const ViewLook& look) {
  return pixelRect(field.left() - origin.x(), field.top() - origin.y(), field.width(), field.height(), look.scale);
}

// The listed place grown to hold `needed`: rightwards, or about its centre for centred text, and
// downwards. Captions are drawn in fonts wider than the layout's, so the list's sizes are minimums.
QRect grownRect(QRect rect, QSize needed, Align align) {
  const int wider = std::max(0, needed.width() - rect.width());
  if (align == Align::Centre) rect.translate(-wider / 2, 0);
  if (align == Align::Right) rect.translate(-wider, 0);
  rect.setWidth(rect.width() + wider);
  rect.setHeight(std::max(rect.height(), needed.height()));
  return rect;
}

void setGeometryIfMoved(QWidget* widget, QRect rect) {
  if (widget->geometry() != rect) widget->setGeometry(rect);
}

// The field's font in `widget`'s face.
QFont fieldFont(const QWidget* widget, const Field& field, const ViewLook& look) {
  return layoutFont(widget->font(), field.fontSize() * look.scale, field.bold(), field.italic());
}

void setFontIfChanged(QWidget* widget, const QFont& font) {
  if (widget->font() != font) widget->setFont(font);
}

// The state of a widget and the text shown when the pointer rests on it (which the logic
// changes, as the slot letters' last report).
void showState(QWidget* widget, const Field& field) {
  widget->setEnabled(field.enabled());
  widget->setVisible(field.visible());
  const QString toolTip = toQt(field.toolTip());
  if (widget->toolTip() != toolTip) widget->setToolTip(toolTip);
}

// What every kind of widget shows alike: font, state and tool tip. Drawn before the text, so
// the text is measured in the field's font.
void style(QWidget* widget, const Field& field, const ViewLook& look) {
  setFontIfChanged(widget, fieldFont(widget, field, look));
  showState(widget, field);
}

// What the room of a caption is worked out from. A field's colour, state or check mark change
// far more often than its caption; measuring the caption again only when one of these changed
// keeps text measurement out of most repaints.
struct CaptionInputs {
  std::string caption;
  QFont font;
  QRect listed;
  bool operator==(const CaptionInputs&) const = default;
};

// Whether `now` differs from what the caption was last drawn from; remembers it.
bool captionChanged(std::optional<CaptionInputs>& drawn, CaptionInputs now) {
  if (drawn == now) return false;
  drawn = std::move(now);
  return true;
}

// A caption face taller than the listed height (the layout's big titles sit close above the
// slot rows) is drawn a size smaller until it fits, rather than grown over its neighbours.
void fitFontToHeight(QWidget* widget, int height) {
  QFont font = widget->font();
  while (font.pixelSize() > 8 && widget->fontMetrics().height() > height) {
    font.setPixelSize(font.pixelSize() - 1);
    widget->setFont(font);
  }
}

// The widest line of a caption.
int textWidth(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The room a caption takes in `widget`'s font, with `margins` around it: its widest line, and
// its lines' glyphs (the leading below the last line is not needed).
QSize captionSize(const QWidget* widget, const QString& text, QSize margins) {
  const QFontMetrics metrics(widget->font());
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return QSize(textWidth(metrics, text), (lines - 1) * metrics.lineSpacing() + metrics.height()) + margins;
}

// Background for every state; text colour only while enabled, so a disabled field looks it. The
// high-contrast palette keeps the background and draws the text to stand out on it.
void colour(QWidget* widget, QPalette::ColorRole back, QPalette::ColorRole fore, const Field& field,
            const ViewLook& look) {
  TextColours text{field.foreColor(), kDisabledTextColour};
  if (look.highContrast) text = highContrastColours(field.backColor(), field.foreColor());
  QPalette palette = widget->palette();
  palette.setColor(back, qtColour(field.backColor()));
  palette.setColor(QPalette::Active, fore, qtColour(text.text));
  palette.setColor(QPalette::Inactive, fore, qtColour(text.text));
  palette.setColor(QPalette::Disabled, fore, qtColour(text.disabledText));
  if (palette != widget->palette()) widget->setPalette(palette);
}

// Captions wrap at blanks to the listed width where the listed height has room for two lines,
// as the layout expects; Qt's widgets would cut them. `reserved` is what the widget's own
// drawing takes (a check box's box, a button's margins).
QString wrapped(const std::string& caption, const QWidget* widget, QSize listed, int reserved) {
  const QString text = toQt(caption);
  const QFontMetrics metrics(widget->font());
  const int width = listed.width() - reserved;
  const bool twoLinesFit = listed.height() >= metrics.lineSpacing() + metrics.height();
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
  // Filled to its corners in its own colour: a text change then repaints the field alone, not
  // the form and frames behind it as well.
  edit->setAutoFillBackground(true);
  edit->setAlignment(qtAlignment(field.align()) | Qt::AlignVCenter);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&field, &binder](const QString& text) {
    binder.act(field, [&text](Field& f) { f.userEdit(fromQt(text)); });
  });
  new MouseActs(edit, field, binder, false);
  new FocusActs(edit, field, binder);
  binder.bind(field, [edit, &field, &binder, origin, focusRequests = field.focusRequests()]() mutable {
    const QSignalBlocker block(edit);
    style(edit, field, binder.look());
    setGeometryIfMoved(edit, listedRect(field, origin, binder.look()));
    colour(edit, QPalette::Base, QPalette::Text, field, binder.look());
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
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(qtAlignment(field.align()) | Qt::AlignTop);
  if (field.border()) text->setFrameShape(QFrame::Box);
  new MouseActs(text, field, binder, true);
  binder.bind(field, [text, &field, &binder, origin, drawn = std::optional<CaptionInputs>()]() mutable {
    showState(text, field);
    colour(text, QPalette::Window, QPalette::WindowText, field, binder.look());
    const QRect listed = listedRect(field, origin, binder.look());
    if (!captionChanged(drawn, {field.caption(), fieldFont(text, field, binder.look()), listed})) return;
    setFontIfChanged(text, drawn->font);
    fitFontToHeight(text, listed.height() - 2 * text->frameWidth());
    const int frame = 2 * text->frameWidth();
    const QString shown = wrapped(field.caption(), text, listed.size(), frame);
    if (text->text() != shown) text->setText(shown);
    setGeometryIfMoved(text, grownRect(listed, captionSize(text, shown, QSize(frame + 2, frame)), field.align()));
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

// A check box or option button that takes a click anywhere on its face. Qt's own take it only on
// their mark and caption, so a click on the row beside a short caption ("Street Atlas") was lost.
template <class Box>
class WholeFaceButton : public Box {
 public:
  using Box::Box;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// An exclusive option is unchecked only as a group's last: Qt refuses that, while the state may
// clear a whole group.
void showChecked(QAbstractButton* box, bool checked) {
  if (checked == box->isChecked()) return;
  const bool exclusive = box->autoExclusive();
  if (!checked) box->setAutoExclusive(false);
  box->setChecked(checked);
  box->setAutoExclusive(exclusive);
}

QWidget* checkBox(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  QAbstractButton* box =
      field.kind() == FieldKind::CheckBox
          ? static_cast<QAbstractButton*>(button<WholeFaceButton<QCheckBox>>(field, parent, binder))
          : button<WholeFaceButton<QRadioButton>>(field, parent, binder);
  // The state keeps one option of a group set; the widgets only show it. An option is exclusive
  // among its siblings (each group has a holder of its own), so a screen reader calls it a radio
  // button, not a check box.
  const bool option = field.kind() == FieldKind::OptionButton;
  box->setAutoExclusive(option);
  box->setBackgroundRole(QPalette::Window);
  box->setAutoFillBackground(true);
  binder.bind(field, [box, &field, &binder, origin, drawn = std::optional<CaptionInputs>()]() mutable {
    const QSignalBlocker block(box);
    style(box, field, binder.look());
    colour(box, QPalette::Window, QPalette::WindowText, field, binder.look());
    showChecked(box, field.value() != 0);
    const QRect listed = listedRect(field, origin, binder.look());
    if (!captionChanged(drawn, {field.caption(), box->font(), listed})) return;
    box->setText(wrapped(field.caption(), box, listed.size(), kIndicatorPixels));
    // Wide enough for box and caption; as tall as the caption (the rows are spaced for it).
    const QSize need(box->sizeHint().width(), captionSize(box, box->text(), QSize()).height());
    setGeometryIfMoved(box, grownRect(listed, need, Align::Left));
  });
  return box;
}

QWidget* commandButton(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder, Align growth) {
  auto* push = button<QPushButton>(field, parent, binder);
  // A button with no caption (the developer's hidden button) draws nothing, and is no Tab stop.
  if (field.caption().empty()) {
    push->setFlat(true);
    push->setFocusPolicy(Qt::NoFocus);
  }
  binder.bind(field, [push, &field, &binder, origin, growth, drawn = std::optional<CaptionInputs>()]() mutable {
    const QSignalBlocker block(push);
    style(push, field, binder.look());
    const QRect listed = listedRect(field, origin, binder.look());
    if (!captionChanged(drawn, {field.caption(), push->font(), listed})) return;
    const QString shown = wrapped(field.caption(), push, listed.size(), kButtonMarginPixels);
    push->setText(shown);
    const QSize margins(kButtonMarginPixels, kButtonMarginPixels / 2);
    setGeometryIfMoved(push, grownRect(listed, shown.isEmpty() ? QSize() : captionSize(push, shown, margins), growth));
  });
  return push;
}

QWidget* frame(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* box = new QGroupBox(parent);
  box->setAutoFillBackground(true);
  binder.bind(field, [box, &field, &binder, origin] {
    style(box, field, binder.look());
    setGeometryIfMoved(box, listedRect(field, origin, binder.look()));
    colour(box, QPalette::Window, QPalette::WindowText, field, binder.look());
    box->setTitle(toQt(field.caption()));
  });
  return box;
}

// The subfolders of a folder, sorted; none when it cannot be read.
std::vector<std::string> subfolders(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void listItems(QListWidget* list, const std::vector<std::string>& names) {
  list->clear();
  for (const std::string& name : names) list->addItem(toQt(name));
}

// A folder list: the folder itself, its parent ("..") and its subfolders; a double-click on one
// moves the list there, which is the list's change.
QWidget* folderList(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* list = new QListWidget(parent);
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [&field, &binder](QListWidgetItem* item) {
    const std::filesystem::path current(field.path());
    const std::string name = fromQt(item->text());
    const std::filesystem::path next = name == ".." ? current.parent_path() : current / name;
    if (name == current.string()) return;
    binder.act(field, [&next](Field& f) { f.setPath(next.string()); });
  });
  binder.bind(field, [list, &field, &binder, origin] {
    style(list, field, binder.look());
    setGeometryIfMoved(list, listedRect(field, origin, binder.look()));
    // No folder chosen yet: no line without a name.
    std::vector<std::string> names{".."};
    if (!field.path().empty()) names.insert(names.begin(), field.path());
    for (const std::string& name : subfolders(field.path())) names.push_back(name);
    listItems(list, names);
  });
  return list;
}

// A file list: the files of its folder that fit its pattern; choosing one selects it, a
// double-click runs the list's double-click.
QWidget* fileList(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder) {
  auto* list = new QListWidget(parent);
  QObject::connect(list, &QListWidget::itemClicked, list, [&field, &binder](QListWidgetItem* item) {
    const std::string name = fromQt(item->text());
    binder.act(field, [&name](Field& f) { f.setFileName(name); });
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [&field, &binder](QListWidgetItem* item) {
    const std::string name = fromQt(item->text());
    binder.act(field, [&name](Field& f) {
      f.setFileName(name);
      f.userDblClick();
    });
  });
  binder.bind(field, [list, &field, &binder, origin] {
    const QSignalBlocker block(list);
    style(list, field, binder.look());
    setGeometryIfMoved(list, listedRect(field, origin, binder.look()));
    listItems(list, filesMatching(field.path(), field.pattern()));
    const auto selected = list->findItems(toQt(field.fileName()), Qt::MatchFixedString);
    if (!field.fileName().empty() && !selected.isEmpty()) list->setCurrentItem(selected.front());
  });
  return list;
}

}  // namespace

bool hasWidget(const Field& field) {
  switch (field.kind()) {
    case FieldKind::TextField:
    case FieldKind::Label:
    case FieldKind::CheckBox:
    case FieldKind::OptionButton:
    case FieldKind::CommandButton:
    case FieldKind::FileList:
    case FieldKind::DirList:
    case FieldKind::Frame: return true;
    default: return false;
  }
}

QWidget* createFieldWidget(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder, bool growLeftwards) {
  QWidget* widget = nullptr;
  switch (field.kind()) {
    case FieldKind::TextField: widget = textField(field, parent, origin, binder); break;
    case FieldKind::Label: widget = label(field, parent, origin, binder); break;
    case FieldKind::CheckBox:
    case FieldKind::OptionButton: widget = checkBox(field, parent, origin, binder); break;
    case FieldKind::CommandButton:
      widget = commandButton(field, parent, origin, binder, growLeftwards ? Align::Right : Align::Centre);
      break;
    case FieldKind::Frame: widget = frame(field, parent, origin, binder); break;
    case FieldKind::DirList: widget = folderList(field, parent, origin, binder); break;
    case FieldKind::FileList: widget = fileList(field, parent, origin, binder); break;
    default: return nullptr;
  }
  widget->setObjectName(toQt(field.name()));
  return widget;
}

}  // namespace pinplot
