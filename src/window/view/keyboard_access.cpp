/*
 * Makes built windows usable without a mouse and by a screen reader: accessible names, tab order,
 * arrow keys in option groups, Return and Escape, and a ring round the focused control. Widgets
 * are looked up by their field's name, so the fields of a window have to be built before the
 * functions that take it are called. Key handling sits in event filters, each a child of the
 * widget it watches and so deleted with it. A key ends in the field's userClick, run through the
 * binder or by clicking the focused button. Names and the tab stop of an option group are kept
 * current by callbacks bound to the fields.
 */
#include "window/view/keyboard_access.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/contrast.h"
#include "window/view/field_binder.h"
#include "window/view/form_view.h"

namespace pinplot {

namespace {

using Member = Field MainWindowState::*;

// Text fields and lists named by the label beside them.
struct Buddy {
  Member field;
  Member label;
};
// Holds members, not texts: the caption is read from the state at each lookup, so a name is built
// from what the label says at that moment.
constexpr Buddy kBuddies[] = {
    {&MainWindowState::incomingdata, &MainWindowState::INcomport},
    {&MainWindowState::PGMmessage, &MainWindowState::LabelProgramStatus},
    {&MainWindowState::callsign, &MainWindowState::LabelUnitCallsign},
    {&MainWindowState::overdue, &MainWindowState::overdue_label},
    {&MainWindowState::latitude, &MainWindowState::LabelLatitude},
    {&MainWindowState::longitude, &MainWindowState::LabelLongitude},
    {&MainWindowState::trackname, &MainWindowState::LabelCallsignID},
    {&MainWindowState::Form5_TextMsgSend, &MainWindowState::Form5_LabelMsgReply},
    {&MainWindowState::Form5_TextMsgFrom, &MainWindowState::Form5_CommandMsgSEND},
};

// Controls with neither a caption nor a label beside them.
struct Named {
  Member field;
  const char* name;
};
constexpr Named kNamed[] = {
    {&MainWindowState::northsouth, "North or south"},
    {&MainWindowState::eastwest, "East or west"},
    {&MainWindowState::sendtext, "Command for the TNC"},
    {&MainWindowState::txfstring, "MapTech track record"},
    {&MainWindowState::rxfstring, "MapTech route record"},
    {&MainWindowState::mxfstring, "MapTech marker record"},
    {&MainWindowState::wptstring, "OziExplorer waypoint record"},
    {&MainWindowState::pltstring, "OziExplorer track record"},
    {&MainWindowState::sa5string, "Street Atlas record"},
    {&MainWindowState::rawgpsdata, "Raw incoming GPS strings"},
    {&MainWindowState::Dir1, "Folders"},
    {&MainWindowState::File1, "Files"},
    {&MainWindowState::HiddenButton, "Developer view"},
    {&MainWindowState::FrameMapPostOptions, "Display format"},
    {&MainWindowState::FrameNewSetup, "Setup wizard"},
};

// A caption as it is read: no mnemonic mark, one line, single blanks.
std::string spoken(const std::string& caption) {
  std::string text;
  // Set while a blank is owed: it is written only before a further character, so leading and
  // trailing blanks vanish and a run counts once. " &Save \n file " gives "Save file".
  bool blank = false;
  for (const char c : caption) {
    if (c == '&') continue;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !text.empty();
      continue;
    }
    if (blank) text += ' ';
    blank = false;
    text += c;
  }
  return text;
}

// The match is by address, so `field` has to be the slot's own object, not a copy.
std::string slotFieldName(const StationSlot& slot, const Field& field) {
  const std::string unit = std::string("Unit ") + slot.letter + " ";
  if (&field == &slot.CallsignID) return unit + "callsign";
  if (&field == &slot.Teamname) return unit + "tactical name";
  if (&field == &slot.callsignlocation) return unit + "position";
  if (&field == &slot.callsigntrack) return unit + "tracking";
  return "";
}

// Searches all levels below the window, since a field may sit in a frame or slot row. Gives
// nullptr when the field has no widget there, which callers have to test.
QWidget* widgetIn(QWidget* windowWidget, const Field& field) {
  return windowWidget->findChild<QWidget*>(toQt(field.name()));
}

// --- Tab order -------------------------------------------------------------------------------

// The right-hand columns begin at these twips; the file buttons below this top.
constexpr int kRightColumn = 10078;
constexpr int kFarRightColumn = 12358;
constexpr int kFileButtonsTop = 8400;
// A place whose top lies above this belongs to the first region, whatever its column.
constexpr int kTopStripBottom = 840;

// Where a control takes its turn: its frame's place for a control in a frame.
struct Stop {
  const Field* place;  // the field or its frame
  QWidget* widget;
  // 0 to 4, in the order Tab visits them.
  int region;
};

// The order of the tests decides. At left 11000, top 500 gives region 0, top 5000 region 2 and top
// 9000 region 4; at left 5000, top 9000 is still region 1, as the file buttons count only in the
// right-hand columns.
int regionOf(const Field& place) {
  if (place.top() < kTopStripBottom) return 0;
  if (place.left() < kRightColumn) return 1;
  if (place.top() >= kFileButtonsTop) return 4;
  return place.left() < kFarRightColumn ? 2 : 3;
}

// Climbs to the outermost frame, so everything inside it shares one place and moves through the
// sorts together.
const Field& placeOf(const Field& field) {
  const Field* place = &field;
  while (place->parent() && place->parent()->kind() == FieldKind::Frame) place = place->parent();
  return *place;
}

// A frame is a point for the banding, or it would swallow every row it lies over.
int bottomOf(const Field& place) { return place.top() + (place.kind() == FieldKind::Frame ? 1 : place.height()); }

// Sorts stops into bands (a band: the stops whose top lies above the bottom of its first), each
// band from left to right.
void sortInBands(std::vector<Stop>& stops) {
  // The band scan below stops at the first stop that lies too low, so it needs the tops in
  // ascending order.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.place->top() < b.place->top(); });
  std::size_t begin = 0;
  while (begin < stops.size()) {
    // Only the band's first stop sets its bottom. With top 1000 and height 300, a stop at 1299
    // joins and one at 1300 begins the next band, however tall the stops between are. Starting at
    // begin + 1 keeps the outer loop advancing even for a stop of no height.
    std::size_t end = begin + 1;
    while (end < stops.size() && stops[end].place->top() < bottomOf(*stops[begin].place)) ++end;
    // Stable, because the controls of one frame have the same left and must keep the order they
    // came in.
    std::stable_sort(stops.begin() + static_cast<std::ptrdiff_t>(begin), stops.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Stop& a, const Stop& b) { return a.place->left() < b.place->left(); });
    begin = end;
  }
}

// --- Option groups ---------------------------------------------------------------------------

struct Option {
  Field* field;
  QWidget* widget;
};

// Up and Left choose the option before, Down and Right the one after, among those shown.
class OptionArrows : public QObject {
 public:
  // The base is initialised before the members, so it reads the widget from `group` before the
  // move empties it.
  OptionArrows(std::vector<Option> group, std::size_t index, FieldBinder& binder)
      : QObject(group[index].widget), group_(std::move(group)), index_(index), binder_(binder) {
    group_[index_].widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Up || key == Qt::Key_Left ? -1 : key == Qt::Key_Down || key == Qt::Key_Right ? 1 : 0;
    if (step == 0) return false;
    choose(step);
    // The arrow is consumed even when no other option could be chosen, so the radio button's own
    // arrow handling does not act on it as well.
    return true;
  }

 private:
  // Tries the other options in turn, wrapping round, and stops at the first that is shown and
  // enabled. The loop ends before coming back to this option, so a group of one does nothing.
  void choose(int step) {
    const auto count = static_cast<int>(group_.size());
    for (int i = 1; i < count; ++i) {
      // Adding count * count keeps the sum from going negative before the remainder is taken. In a
      // group of 4, from index 0 with step -1, the first try is (0 - 1 + 16) % 4 = 3, the last
      // option.
      const Option& next = group_[static_cast<std::size_t>((static_cast<int>(index_) + step * i + count * count) % count)];
      if (!next.widget->isVisible() || !next.widget->isEnabled()) continue;
      next.widget->setFocus(Qt::OtherFocusReason);
      // Goes through the field rather than the widget: the field's value is what takeTabAtChosen
      // reads to move the tab stop.
      binder_.act(*next.field, [](Field& f) { f.userClick(); });
      return;
    }
  }

  // Each filter has its own copy of the list, taken when the group was wired; an option widget
  // created later is not in it.
  std::vector<Option> group_;
  std::size_t index_;
  FieldBinder& binder_;
};

// Tab stops at the chosen option of a group only; at the first shown while none is chosen.
void takeTabAtChosen(const std::vector<Option>& group) {
  const auto chosen = std::find_if(group.begin(), group.end(), [](const Option& o) { return o.field->value() != 0; });
  for (const Option& option : group) {
    const bool stop = chosen != group.end() ? option.field == chosen->field : &option == &group.front();
    // ClickFocus takes an option out of the Tab chain, yet setFocus still reaches it, which the
    // arrow keys depend on.
    option.widget->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

// --- Return and Escape -----------------------------------------------------------------------

bool pressable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// Tested when the key is pressed, not when it is wired, so a button that is missing, hidden or
// disabled at that moment is not run.
void press(Field& button, QWidget* widget, FieldBinder& binder) {
  if (pressable(widget)) binder.act(button, [](Field& f) { f.userClick(); });
}

// Qt reports the main Return key and the keypad's Enter as different keys.
bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A focused push button takes Return itself, as in any dialog.
bool pressFocusedButton(QWidget* holder) {
  // Only push buttons inside the holder count. When the holder is a text field with the focus, the
  // cast fails and the caller presses the button wired to Return instead.
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (!focused || !holder->isAncestorOf(focused) || !pressable(focused)) return false;
  focused->click();
  return true;
}

// Keys on an overlay frame of the main window, or Return in a box that sends.
class ReturnEscape : public QObject {
 public:
  ReturnEscape(QWidget* holder, FieldBinder& binder, Field* onReturn, QWidget* returnWidget, Field* onEscape,
               QWidget* escapeWidget)
      : QObject(holder), holder_(holder), binder_(binder), onReturn_(onReturn), returnWidget_(returnWidget),
        onEscape_(onEscape), escapeWidget_(escapeWidget) {
    // On a frame the filter sees the keys its focused child left unaccepted, as Qt passes those up
    // to the parent; on a text field it sees them before the field does.
    holder->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (isReturn(key) && onReturn_) {
      if (!pressFocusedButton(holder_)) press(*onReturn_, returnWidget_, binder_);
      // Consumed even if no button could be pressed, so that Return does not travel on to the
      // widgets around the holder.
      return true;
    }
    if (key == Qt::Key_Escape && onEscape_) {
      press(*onEscape_, escapeWidget_, binder_);
      return true;
    }
    return false;
  }

 private:
  QWidget* holder_;
  FieldBinder& binder_;
  Field* onReturn_;
  // Becomes null if the button's widget is deleted first, which press treats as nothing to press.
  // The fields are plain pointers and have to outlive this filter.
  QPointer<QWidget> returnWidget_;
  Field* onEscape_;
  QPointer<QWidget> escapeWidget_;
};

struct KeyedHolder {
  Member holder;  // a frame, or a text field
  Member onReturn;
  Member onEscape;  // nullptr: Escape does nothing there
};
// Holders of different windows share this table; keyDialogs wires just those that belong to the
// window it is given.
constexpr KeyedHolder kKeyedHolders[] = {
    {&MainWindowState::FrameFileSelection, &MainWindowState::Commandyesbrowseimportpath,
     &MainWindowState::Commandcancelbrowseimportpath},
    {&MainWindowState::FrameNewSetup, &MainWindowState::CommandNewSetupNEXT, &MainWindowState::CommandNewSetupCLOSE},
    {&MainWindowState::sendtext, &MainWindowState::Sendkey, nullptr},
    {&MainWindowState::Form5_TextMsgSend, &MainWindowState::Form5_CommandMsgSEND, nullptr},
};

// --- Focus ring ------------------------------------------------------------------------------

constexpr int kRingPixels = 3;

// Packs red, green and blue into one number and drops alpha: (255, 128, 0) becomes 0xFF8000.
Colour toColour(const QColor& c) {
  return (static_cast<Colour>(c.red()) << 16) | (static_cast<Colour>(c.green()) << 8) | static_cast<Colour>(c.blue());
}

// The colour a control is filled with, where the ring is drawn.
QColor backgroundOf(const QWidget* widget) {
  // Line edits and push buttons are filled from palette roles of their own, so the general
  // background role would give the wrong colour to contrast with.
  if (qobject_cast<const QLineEdit*>(widget)) return widget->palette().color(QPalette::Base);
  if (qobject_cast<const QPushButton*>(widget)) return widget->palette().color(QPalette::Button);
  return widget->palette().color(widget->backgroundRole());
}

// A transparent overlay laid exactly over the focused control as its sibling, following it as it
// moves, resizes, hides or changes palette. It paints only a border, so the control shows through.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusring"));
    // The ring covers the control's whole rectangle; without this it would catch the clicks meant
    // for the control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  void follow(QWidget* target) {
    // The old target is let go before the new one is watched, so a ring has its filter on one
    // control at a time.
    if (target_) target_->removeEventFilter(this);
    target_ = target;
    if (!target) {
      hide();
      return;
    }
    target->installEventFilter(this);
    place();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == target_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                               event->type() == QEvent::PaletteChange)) {
      place();
    }
    // The ring only observes; the control still has to receive the event itself.
    return false;
  }
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect r = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawRect(QRect(r.left(), r.top(), r.width(), kRingPixels));
    // bottom() is the last row inside the rectangle, hence the + 1: at height 20 it is 19, and the
    // strip covers rows 17 to 19.
    painter.drawRect(QRect(r.left(), r.bottom() - kRingPixels + 1, r.width(), kRingPixels));
    painter.drawRect(QRect(r.left(), r.top(), kRingPixels, r.height()));
    painter.drawRect(QRect(r.right() - kRingPixels + 1, r.top(), kRingPixels, r.height()));
  }

 private:
  void place() {
    if (!target_ || !target_->isVisible()) {
      hide();
      return;
    }
    // geometry() is in the parent's coordinates, so the ring needs the same parent as its target.
    // Changing the parent hides a widget, which is why show() has to come after this.
    if (parentWidget() != target_->parentWidget()) setParent(target_->parentWidget());
    colour_ = QColor::fromRgb(readableOn(toColour(backgroundOf(target_))));
    setGeometry(target_->geometry());
    // Siblings are painted in stacking order; without this the control could cover its own ring.
    raise();
    show();
    update();
  }

  QPointer<QWidget> target_;
  QColor colour_ = Qt::black;
};

// One ring for every window of the program, moved to the control that takes the focus.
class FocusRings : public QObject {
 public:
  explicit FocusRings(QWidget* owner) : QObject(owner) {
    // focusChanged belongs to the application, so one object hears of focus moves in all its
    // windows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
  }

 private:
  void follow(QWidget* now) {
    // Each ring is released first, so a window that loses the focus to another keeps no ring
    // behind.
    for (auto& [window, ring] : rings_) {
      if (ring) ring->follow(nullptr);
    }
    // `now` is null when the program loses the focus. A window itself gets no ring, since the ring
    // is placed as a sibling within a parent.
    if (!now || now->isWindow()) return;
    QPointer<FocusRing>& ring = rings_[now->window()];
    // A ring belongs to its last target's parent and is deleted with it; the QPointer is then null
    // and a new ring is made.
    if (!ring) ring = new FocusRing(now->window());
    ring->follow(now);
  }
  // Keyed by the window's address, which serves only for lookup and is not dereferenced, so an
  // entry may outlast its window.
  std::map<QWidget*, QPointer<FocusRing>> rings_;
};

// --- Shortcuts under pressure ----------------------------------------------------------------

constexpr Member kPressureEntries[] = {&MainWindowState::clearemergencymenu, &MainWindowState::unitplotmenu,
                                       &MainWindowState::nextunitmenu};

// Qt first offers a shortcut key to the focused widget as a ShortcutOverride, and a line edit
// accepts those it edits with, which stops the shortcut. Swallowing the event for the listed keys
// keeps the edit from claiming them.
class PressureShortcuts : public QObject {
 public:
  PressureShortcuts(QWidget* edit, std::vector<QKeySequence> keys) : QObject(edit), keys_(std::move(keys)) {
    edit->installEventFilter(this);
  }
  // An override left unaccepted lets the window's shortcut run.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    // The whole combination has to match, modifiers included; other keys go on to the edit as
    // usual.
    return std::find(keys_.begin(), keys_.end(), pressed) != keys_.end();
  }

 private:
  std::vector<QKeySequence> keys_;
};

}  // namespace

std::vector<Field*> pressureEntries(MainWindowState& state) {
  std::vector<Field*> entries;
  for (const Member entry : kPressureEntries) entries.push_back(&(state.*entry));
  return entries;
}

// Works on what exists at the call: a line edit added later gets no filter, and a shortcut changed
// later is not picked up.
void keepPressureShortcuts(MainWindowState& state, QWidget* windowWidget) {
  std::vector<QKeySequence> keys;
  for (const Member entry : kPressureEntries) keys.emplace_back(toQt((state.*entry).shortcut()));
  for (QLineEdit* edit : windowWidget->findChildren<QLineEdit*>()) new PressureShortcuts(edit, keys);
}

// The first match wins: unit slots and their mirrors, then a neighbouring label, then the fixed
// names, and last the field's own caption.
std::string accessibleNameOf(const MainWindowState& state, const Field& field) {
  for (int n = 1; n <= kSlotCount; ++n) {
    if (std::string name = slotFieldName(state.slots[n], field); !name.empty()) return name;
    const MirrorSlot& mirror = state.form2slots[n];
    if (&field == &mirror.CallsignID) return std::string("Unit ") + slotLetter(n) + " callsign";
    if (&field == &mirror.callsignlocation) return std::string("Unit ") + slotLetter(n) + " position";
  }
  for (const Buddy& buddy : kBuddies) {
    if (&(state.*buddy.field) == &field) return spoken((state.*buddy.label).caption());
  }
  for (const Named& named : kNamed) {
    if (&(state.*named.field) == &field) return named.name;
  }
  if (field.kind() == FieldKind::TextField) return "";  // its text is its value, not its name
  return spoken(field.caption());
}

void nameFields(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget) {
  for (Field* field : state.allFields()) {
    if (windowOf(*field) != window) continue;
    QWidget* widget = widgetIn(windowWidget, *field);
    if (!widget) continue;
    // Captions change (the cover button's, a slot's state): the name follows them.
    binder.bind(*field, [widget, &state, field] {
      const QString name = toQt(accessibleNameOf(state, *field));
      // Setting a name notifies assistive technology, so an update that leaves the text as it was
      // stays silent.
      if (widget->accessibleName() != name) widget->setAccessibleName(name);
      const QString description = toQt(field->toolTip());
      if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
    });
  }
}

// Covers the main window's form only. Stops are grouped by region, sorted within each and then
// chained. Frames are left out as stops but still give their contents a place.
void orderTabs(MainWindowState& state, QWidget* form) {
  std::vector<Stop> stops;
  for (Field* field : state.allFields()) {
    if (windowOf(*field) != nullptr || field->kind() == FieldKind::Frame) continue;
    QWidget* widget = widgetIn(form, *field);
    if (!widget || widget->focusPolicy() == Qt::NoFocus) continue;
    const Field& place = placeOf(*field);
    stops.push_back({&place, widget, regionOf(place)});
  }
  std::vector<Stop> ordered;
  for (int region = 0; region <= 4; ++region) {
    std::vector<Stop> part;
    std::copy_if(stops.begin(), stops.end(), std::back_inserter(part), [region](const Stop& s) { return s.region == region; });
    // These two columns are read straight down by top alone; the other regions are read row by
    // row.
    if (region == 2 || region == 3) {
      std::stable_sort(part.begin(), part.end(), [](const Stop& a, const Stop& b) { return a.place->top() < b.place->top(); });
    } else {
      sortInBands(part);
    }
    ordered.insert(ordered.end(), part.begin(), part.end());
  }
  // Each call puts the second widget right after the first, so the pairs have to be linked from
  // the front of the list to the back.
  for (std::size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].widget, ordered[i].widget);
}

// Options are grouped by their group number, and their order in the state's field list becomes the
// order of the arrow keys.
void keyOptionGroups(MainWindowState& state, FieldBinder& binder, QWidget* windowWidget) {
  std::map<int, std::vector<Option>> groups;
  for (Field* field : state.allFields()) {
    if (field->kind() != FieldKind::OptionButton) continue;
    if (QWidget* widget = widgetIn(windowWidget, *field)) groups[field->group()].push_back({field, widget});
  }
  for (auto& [number, group] : groups) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      new OptionArrows(group, i, binder);
      // Bound to every option of the group, because a change in one can move the tab stop away
      // from another.
      binder.bind(*group[i].field, [group] { takeTabAtChosen(group); });
    }
  }
}

void keyDialogs(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget) {
  for (const KeyedHolder& keyed : kKeyedHolders) {
    Field& holder = state.*keyed.holder;
    if (windowOf(holder) != window) continue;
    QWidget* holderWidget = widgetIn(windowWidget, holder);
    if (!holderWidget) continue;
    Field* onReturn = &(state.*keyed.onReturn);
    // A null member pointer must not be applied to the state, so it is tested before use.
    Field* onEscape = keyed.onEscape ? &(state.*keyed.onEscape) : nullptr;
    new ReturnEscape(holderWidget, binder, onReturn, widgetIn(windowWidget, *onReturn), onEscape,
                     onEscape ? widgetIn(windowWidget, *onEscape) : nullptr);
  }
}

// Forms are recognised by address. One without a cancelling button has nullptr in second place,
// and an unlisted form gets an empty result.
DialogButtons dialogButtonsOf(MainWindowState& state, const Field& form) {
  if (&form == &state.Form3) return {&state.Form3_Command_OK, &state.Form3_Command_CANCEL};
  if (&form == &state.Form5Message) return {&state.Form5_CommandMsgSEND, nullptr};
  return {};
}

// One call serves the whole program; a second would draw a second ring on the same control. The
// rings stop following the focus once `window` is deleted.
void showFocusRing(QWidget* window) { new FocusRings(window); }

}  // namespace pinplot
