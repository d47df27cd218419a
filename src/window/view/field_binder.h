// Keeps the view in step with the window state. Each bound field has a paint function that
// draws its widget from the field; every attribute change the state reports marks the field,
// and one zero-delay timer repaints the marked fields, so a burst of changes (a line handled
// between two event-loop turns) costs one paint per field. Painting only reads the state.
//
// A person's act on a widget goes the other way: `act` runs the field's own user entry point
// (userEdit, userClick, userDblClick, the same code the logic's setters run) and repaints the
// field afterwards, so a widget that changed itself (a check box toggled by the click) shows
// the state's value again.
#pragma once

#include <QTimer>
#include <functional>
#include <unordered_map>
#include <vector>

namespace pinplot {

class Field;
class MainWindowState;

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

 private:
  struct Binding {
    std::vector<Paint> paints;
    bool dirty = false;
  };

  MainWindowState& state_;
  std::unordered_map<const Field*, Binding> bindings_;
  std::vector<const Field*> dirty_;
  QTimer repaintTimer_;
  int observer_ = 0;
};

}  // namespace pinplot
