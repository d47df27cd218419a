// One named field of the main window: its kind, its value and the display attributes the logic
// reads and writes. Setting a value from the logic raises the same event a person's act raises:
//   text field  text set to a different text  -> Change
//   check box   value set to a different value -> Click
//   option      value set to true              -> Click (the others of its group are cleared)
//   menu entry  check mark set                 -> nothing
//   folder list path set to a different folder -> Change
// Every attribute change is told to the state's observers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

class MainWindowState;
class Field;

using Colour = std::uint32_t;  // 0xRRGGBB
inline constexpr Colour kWindowColour = 0xFFFFFF;      // plain text field background
inline constexpr Colour kButtonFaceColour = 0xF0F0F0;  // default label, check box, button face
inline constexpr Colour kWindowTextColour = 0x000000;

enum class FieldKind {
  TextField, Label, CheckBox, OptionButton, CommandButton, MenuEntry, Timer, Frame, FileList,
  DirList, Form, Device
};

enum class Attr {
  Text, BackColor, ForeColor, Visible, Enabled, Locked, Tag, Value, Checked, Interval, Geometry,
  Font, Path, FileName, Pattern, WindowState, ToolTip, Focus
};
inline constexpr int kAttrCount = static_cast<int>(Attr::Focus) + 1;

enum class Event { Change, Click, DblClick, Timer, GotFocus };
inline constexpr int kEventCount = 5;

// How a field's text sits in its control.
enum class Align { Left, Centre, Right };
// Where a field is drawn among the fields it overlaps: the overlays above, the band behind the
// tracking column below, the rest in the order of the field list.
enum class Layer { Normal, Above, Behind };

struct FieldInit {
  FieldKind kind = FieldKind::Label;
  const char* text = "";
  Colour back = 0xFFFFFFFF;  // 0xFFFFFFFF: the kind's default
  Colour fore = 0xFFFFFFFF;
  bool visible = true;
  bool enabled = true;
  bool locked = false;
  int value = 0;  // check box 0/1, option button 0/1, menu entry check mark 0/1
  int group = 0;  // option button group
  int interval = 0;
  int maxLength = 0;
  int left = 0;  // twips
  int top = 0;
  int width = 0;
  int height = 0;
  double fontSize = 7.8;
  bool bold = false;
  const char* tag = "";
  // Layout, read by the view only.
  bool italic = false;
  Align align = Align::Left;
  bool border = false;
  Layer layer = Layer::Normal;
  // What holds the field: a frame or a secondary window for a control (none: the main window),
  // a menu for a menu entry (none: the menu bar).
  const Field* parent = nullptr;
  const char* toolTip = "";
  const char* shortcut = "";       // a menu entry's key, as "Ctrl+A"
  bool separatorBefore = false;    // a menu entry's separator line above it
  int windowState = 0;             // a window's: 0 normal, 1 minimised, 2 maximised
};

class Field {
 public:
  Field(MainWindowState& owner, std::string name, const FieldInit& init);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& name() const { return name_; }
  FieldKind kind() const { return kind_; }
  int group() const { return group_; }
  int maxLength() const { return maxLength_; }

  // Text of a text field, caption of a label, button, check box, menu entry or window.
  const std::string& text() const { return text_; }
  const std::string& caption() const { return text_; }
  void setText(std::string_view text);     // text field: Change when the text differs
  void setCaption(std::string_view text);  // no event

  int value() const { return value_; }
  void setValue(int value);
  bool checked() const { return value_ != 0; }
  void setChecked(bool checked);  // menu check mark: no event

  Colour backColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour foreColor() const { return fore_; }
  void setForeColor(Colour colour);
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool locked() const { return locked_; }
  void setLocked(bool locked);
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view tag);
  // The text shown when the pointer rests on the field.
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string_view text);
  int interval() const { return interval_; }
  void setInterval(int milliseconds);

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setLeft(int twips);
  void setTop(int twips);
  void setWidth(int twips);
  void setHeight(int twips);
  double fontSize() const { return fontSize_; }
  bool bold() const { return bold_; }
  void setFontSize(double points);

  // Layout the view reads: fixed for the program's life.
  bool italic() const { return italic_; }
  Align align() const { return align_; }
  bool border() const { return border_; }
  Layer layer() const { return layer_; }
  const Field* parent() const { return parent_; }
  const std::string& shortcut() const { return shortcut_; }
  bool separatorBefore() const { return separatorBefore_; }
  // Whether a handler is installed for `event` (the field's owner's, not a reaction).
  bool handles(Event event) const { return static_cast<bool>(handlers_[static_cast<int>(event)]); }

  const std::string& path() const { return path_; }
  void setPath(std::string_view path);
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string_view name);
  const std::string& pattern() const { return pattern_; }
  void setPattern(std::string_view pattern);
  // Gives the field the input focus: the view moves it there, and the field's GotFocus runs as
  // when a person clicks into it. `focusRequests` counts the requests, so the view can tell a
  // new one from a repaint.
  void setFocus();
  int focusRequests() const { return focusRequests_; }

  // Window state of a form: 0 normal, 1 minimised, 2 maximised.
  int windowState() const { return windowState_; }
  void setWindowState(int state);

  // Handlers, installed once at start-up by the subsystem that owns the field. A second handler
  // for the same event is refused (std::logic_error), so two subsystems never silently replace
  // each other's: a subsystem that must react to a field another owns says so with `alsoOn`,
  // whose reaction runs after the owner's handler, in the order they were added.
  void on(Event event, std::function<void()> handler);
  void alsoOn(Event event, std::function<void()> reaction);
  void raise(Event event) {
    // Most fields react to nothing: that is read beside the text, before any call.
    if ((reacting_ & eventBit(event)) != 0) runReactions(event);
  }

  // A person's acts, as the view reports them. They run exactly what the logic's setters run,
  // each as one act of the operator (MainWindowState's ActivityListener).
  void userEdit(std::string_view text);
  void userClick();
  void userDblClick();
  void userFocus();
  // A timer's tick.
  void tick() { raise(Event::Timer); }

 private:
  friend class MainWindowState;
  void changed(Attr attr);
  static constexpr unsigned eventBit(Event event) { return 1U << static_cast<int>(event); }
  void runReactions(Event event);

  MainWindowState& owner_;
  int index_ = -1;  // the field's place in its owner's list of fields (-1 while it is not listed)
  unsigned reacting_ = 0;  // the events with a handler or a reaction, one bit each
  bool observed_ = false;  // whether an observer of the owner's follows the field
  std::string name_;
  FieldKind kind_;
  std::string text_;
  Colour back_;
  Colour fore_;
  bool visible_;
  bool enabled_;
  bool locked_;
  int value_;
  int group_;
  int interval_;
  int maxLength_;
  int left_, top_, width_, height_;
  double fontSize_;
  bool bold_;
  bool italic_;
  Align align_;
  bool border_;
  Layer layer_;
  const Field* parent_;
  std::string shortcut_;
  bool separatorBefore_;
  std::string tag_;
  std::string toolTip_;
  std::string path_, fileName_, pattern_;
  int windowState_;
  int focusRequests_ = 0;
  std::function<void()> handlers_[kEventCount];
  std::vector<std::function<void()>> reactions_[kEventCount];
};

}  // namespace pinplot
