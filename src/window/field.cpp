/*
 * Carries a field's new value to whoever follows it: a setter usually drops a value equal to the
 * held one, stores a different one, has `changed` pass the attribute to the owner's observers, and
 * for some kinds then raises an event. Setters that raise an event keep one of the owner's change
 * extents open across these steps, so handlers run inside the same change and read the new value.
 * A person's acts go through those setters or raise the event directly, inside an act extent.
 */
#include "window/field.h"

#include "window/main_window_state.h"

#include "common/text.h"

#include <stdexcept>

namespace pinplot {

namespace {

Colour defaultBack(FieldKind kind) {
  return kind == FieldKind::TextField ? kWindowColour : kButtonFaceColour;
}

}  // namespace

// The colour marker 0xFFFFFFFF lies outside 0xRRGGBB, so it cannot be mistaken for white,
// 0xFFFFFF. Null strings become empty ones, because a std::string must not be built from a null
// pointer.
Field::Field(MainWindowState& owner, std::string name, const FieldInit& init)
    : owner_(owner),
      name_(std::move(name)),
      kind_(init.kind),
      text_(init.text ? init.text : ""),
      back_(init.back == 0xFFFFFFFF ? defaultBack(init.kind) : init.back),
      fore_(init.fore == 0xFFFFFFFF ? kWindowTextColour : init.fore),
      visible_(init.visible),
      enabled_(init.enabled),
      locked_(init.locked),
      value_(init.value),
      group_(init.group),
      interval_(init.interval),
      maxLength_(init.maxLength),
      left_(init.left),
      top_(init.top),
      width_(init.width),
      height_(init.height),
      fontSize_(init.fontSize),
      bold_(init.bold),
      italic_(init.italic),
      align_(init.align),
      border_(init.border),
      layer_(init.layer),
      parent_(init.parent),
      shortcut_(init.shortcut ? init.shortcut : ""),
      separatorBefore_(init.separatorBefore),
      tag_(init.tag ? init.tag : ""),
      toolTip_(init.toolTip ? init.toolTip : ""),
      windowState_(init.windowState) {}

void Field::changed(Attr attr) {
  const std::vector<MainWindowState::Route>* routes = owner_.routesOf(*this);
  // Most fields have no observer (none at all without a window), and every report changes a
  // dozen fields: for those only the end of the change is marked, as an extent would at its
  // end (a settling asked for outside any change is told at the next).
  if (routes == nullptr) {
    // At a depth above 0 an enclosing extent is still open and its end does the telling, so an
    // extent is opened here only outside any change.
    if (owner_.changeDepth_ == 0 && owner_.settleAsked_) {
      const MainWindowState::ChangeExtent settle(owner_);  // its end tells the listeners
    }
    return;
  }
  const MainWindowState::ChangeExtent change(owner_);
  owner_.tellObservers(*routes, *this, attr);
}

void Field::setText(std::string_view text) {
  // The cut comes before the comparison: with a limit of 5, "1234567" becomes "12345", and a field
  // already holding "12345" raises no Change. The limit counts bytes, and 0 means none.
  if (kind_ == FieldKind::TextField && maxLength_ > 0 && text.size() > static_cast<std::size_t>(maxLength_)) {
    text = text.substr(0, static_cast<std::size_t>(maxLength_));
  }
  if (sameText(text, text_)) return;
  const MainWindowState::ChangeExtent change(owner_);
  text_.assign(text);
  changed(Attr::Text);
  if (kind_ == FieldKind::TextField) raise(Event::Change);
}

void Field::setCaption(std::string_view text) {
  if (sameText(text, text_)) return;
  text_.assign(text);
  changed(Attr::Text);
}

void Field::setValue(int value) {
  // An option button passes even when already set, because choosing it again still raises Click.
  if (value == value_ && kind_ != FieldKind::OptionButton) return;
  const MainWindowState::ChangeExtent change(owner_);
  if (kind_ == FieldKind::OptionButton) {
    if (value == 0) {
      if (value_ == 0) return;
      value_ = 0;
      changed(Attr::Value);
      return;
    }
    // The group is cleared and this button set before Click is raised, so a handler sees the
    // finished choice. Any value but 0 is stored as 1.
    owner_.clearOptionGroup(group_, this);
    if (value_ == 0) {
      value_ = 1;
      changed(Attr::Value);
    }
    raise(Event::Click);
    return;
  }
  if (value == value_) return;
  value_ = value;
  changed(Attr::Value);
  if (kind_ == FieldKind::CheckBox) raise(Event::Click);
}

// Shares `value_` with `setValue` but reports Checked instead of Value.
void Field::setChecked(bool checked) {
  const int value = checked ? 1 : 0;
  if (value == value_) return;
  value_ = value;
  changed(Attr::Checked);
}

// The parameter takes the member's own type, which must match the declaration in the class. An
// equal value returns before observers are told.
#define PINPLOT_SETTER(Name, member, attr) \
  void Field::Name(decltype(member) v) {   \
    if (member == v) return;               \
    member = v;                            \
    changed(attr);                         \
  }
PINPLOT_SETTER(setBackColor, back_, Attr::BackColor)
PINPLOT_SETTER(setForeColor, fore_, Attr::ForeColor)
PINPLOT_SETTER(setVisible, visible_, Attr::Visible)
PINPLOT_SETTER(setEnabled, enabled_, Attr::Enabled)
PINPLOT_SETTER(setLocked, locked_, Attr::Locked)
PINPLOT_SETTER(setInterval, interval_, Attr::Interval)
PINPLOT_SETTER(setLeft, left_, Attr::Geometry)
PINPLOT_SETTER(setTop, top_, Attr::Geometry)
PINPLOT_SETTER(setWidth, width_, Attr::Geometry)
PINPLOT_SETTER(setHeight, height_, Attr::Geometry)
PINPLOT_SETTER(setFontSize, fontSize_, Attr::Font)
PINPLOT_SETTER(setWindowState, windowState_, Attr::WindowState)
#undef PINPLOT_SETTER

#define PINPLOT_TEXT_SETTER(Name, member, attr) \
  void Field::Name(std::string_view v) {        \
    if (sameText(member, v)) return;            \
    member.assign(v);                           \
    changed(attr);                              \
  }
PINPLOT_TEXT_SETTER(setTag, tag_, Attr::Tag)
PINPLOT_TEXT_SETTER(setToolTip, toolTip_, Attr::ToolTip)
PINPLOT_TEXT_SETTER(setFileName, fileName_, Attr::FileName)
PINPLOT_TEXT_SETTER(setPattern, pattern_, Attr::Pattern)
#undef PINPLOT_TEXT_SETTER

void Field::setPath(std::string_view path) {
  if (path_ == path) return;
  const MainWindowState::ChangeExtent change(owner_);
  path_.assign(path);
  changed(Attr::Path);
  if (kind_ == FieldKind::DirList) raise(Event::Change);
}

namespace {

const char* eventName(Event event) {
  switch (event) {
    case Event::Change: return "Change";
    case Event::Click: return "Click";
    case Event::DblClick: return "DblClick";
    case Event::Timer: return "Timer";
    case Event::GotFocus: return "GotFocus";
  }
  return "?";
}

}  // namespace

void Field::on(Event event, std::function<void()> handler) {
  std::function<void()>& slot = handlers_[static_cast<int>(event)];
  // Thrown before anything is stored, so the first handler stays installed.
  if (slot) {
    throw std::logic_error("a second " + std::string(eventName(event)) + " handler for " + name_ +
                           " (add it with alsoOn if both must run)");
  }
  slot = std::move(handler);
  // `raise` tests this mask before it looks for handlers, so a handler without its bit would not
  // run. Click is bit 2 and GotFocus bit 16, so a field reacting to both holds 18.
  reacting_ |= eventBit(event);
}

void Field::alsoOn(Event event, std::function<void()> reaction) {
  reactions_[static_cast<int>(event)].push_back(std::move(reaction));
  reacting_ |= eventBit(event);
}

void Field::runReactions(Event event) {
  const int index = static_cast<int>(event);
  if (handlers_[index]) handlers_[index]();
  // By position: a reaction may add another while it runs.
  for (std::size_t i = 0; i < reactions_[index].size(); ++i) reactions_[index][i]();
}

void Field::setFocus() {
  const MainWindowState::ChangeExtent change(owner_);
  // Counted even when the field already has the focus, so a repeated request still shows as new.
  ++focusRequests_;
  changed(Attr::Focus);
  raise(Event::GotFocus);
}

void Field::userEdit(std::string_view text) {
  const MainWindowState::ActExtent act(owner_);
  setText(text);
}

void Field::userDblClick() {
  const MainWindowState::ActExtent act(owner_);
  raise(Event::DblClick);
}

// Counts no focus request, unlike `setFocus`: the focus came from the view, which need not move
// it.
void Field::userFocus() {
  const MainWindowState::ActExtent act(owner_);
  raise(Event::GotFocus);
}

void Field::userClick() {
  const MainWindowState::ActExtent act(owner_);
  switch (kind_) {
    // `setValue` raises Click itself for these two kinds, so raising it here as well would run the
    // handlers twice.
    case FieldKind::CheckBox: setValue(value_ ? 0 : 1); break;
    case FieldKind::OptionButton: setValue(1); break;
    default: raise(Event::Click); break;
  }
}

}  // namespace pinplot
