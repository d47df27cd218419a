// Keeps the view in step with the window state. Each bound field has a paint function that
// draws its widget from the field; every attribute change the state reports marks the field,
// and one timer repaints the marked fields, so a burst of changes costs one paint per field.
// Painting only reads the state.
//
// Repaints are paced to the screen: after a quiet spell the marked fields are painted as soon
// as the event loop turns, but while lines keep arriving (each handled in its own turn of the
// loop) they are painted at most once a frame. Painting every line at a thousand lines a second
// would take the event loop's time from the lines themselves, for pictures nobody can see.
//
// A person's act on a widget goes the other way: `act` runs the field's own user entry point
// (userEdit, userClick, userDblClick, the same code the logic's setters run) and repaints the
// field afterwards, so a widget that changed itself (a check box toggled by the click) shows
// the state's value again.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <unordered_map>
#include <vector>

namespace pinplot {

class Field;
class MainWindowState;

// How the fields are drawn for the operator's eyes: the text size (every place, size and font
// of the layout grows with it, so the arrangement stays as it is) and the high-contrast palette.
struct ViewLook {
  double scale = 1.0;
  bool highContrast = false;
  bool operator==(const ViewLook&) const = default;
};

// The shortest time between two repaints.
inline constexpr std::chrono::milliseconds kRepaintFrame{16};

class FieldBinder {
 public:
  using Paint = std::function<void()>;

  explicit FieldBinder(MainWindowState& state);
  ~FieldBinder();
  FieldBinder(const FieldBinder&) = delete;
  FieldBinder& operator=(const FieldBinder&) = delete;

  // Paints the field now and after every change of it. A field may have several paints (the
  // window's frame and its caption, say).
  void bind(const Field& field, Paint paint);

  // Runs a person's act on `field`; no exception leaves it.
  void act(Field& field, const std::function<void(Field&)>& userAct);
  // Marks the field for the next repaint.
  void touch(const Field& field);
  // Paints every marked field now.
  void repaint();
  bool repaintPending() const { return !dirty_.empty(); }

  const ViewLook& look() const { return look_; }
  // A new look repaints every bound field.
  void setLook(const ViewLook& look);

 private:
  std::chrono::milliseconds untilNextFrame() const;

  struct Binding {
    std::vector<Paint> paints;
    bool dirty = false;
  };

  MainWindowState& state_;
  ViewLook look_;
  std::unordered_map<const Field*, Binding> bindings_;
  std::vector<const Field*> dirty_;
  QTimer repaintTimer_;
  QElapsedTimer sinceRepaint_;  // invalid until the first repaint
  int observer_ = 0;
};

}  // namespace pinplot
