#include "window/view/form_view.h"

#include <unordered_map>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"
#include "window/view/field_widgets.h"
#include "window/view/slot_rows.h"
#include "window/view/view_units.h"

namespace pinplot {

const Field* windowOf(const Field& field) {
  for (const Field* holder = field.parent(); holder; holder = holder->parent()) {
    if (holder->kind() == FieldKind::Form) return holder;
  }
  return nullptr;
}

namespace {

// The fields a window holds, frames first so that their contents find them.
std::vector<Field*> fieldsOfWindow(MainWindowState& state, const Field* window) {
  std::vector<Field*> frames, others;
  for (Field* field : state.allFields()) {
    if (!hasWidget(*field) || windowOf(*field) != window) continue;
    (field->kind() == FieldKind::Frame ? frames : others).push_back(field);
  }
  frames.insert(frames.end(), others.begin(), others.end());
  return frames;
}

// Buttons side by side in a row ("VIEW/EDIT Maptech MARKER format .MXF" beside "View mxf
// history"): the first of the row grows leftwards, into the room before the row, rather than
// over its neighbour. A button between two others grows about its centre.
constexpr int kRowGapTwips = 300;

bool sameRow(const Field& a, const Field& b) {
  return a.parent() == b.parent() && a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

bool growsLeftwards(const Field& button, const std::vector<Field*>& fields) {
  if (button.kind() != FieldKind::CommandButton) return false;
  bool neighbourRight = false;
  for (const Field* other : fields) {
    if (other == &button || other->kind() != FieldKind::CommandButton || !sameRow(button, *other)) continue;
    const int gapRight = other->left() - (button.left() + button.width());
    const int gapLeft = button.left() - (other->left() + other->width());
    if (gapLeft >= 0 && gapLeft < kRowGapTwips) return false;
    if (gapRight >= 0 && gapRight < kRowGapTwips) neighbourRight = true;
  }
  return neighbourRight;
}

void stackByLayer(const std::vector<std::pair<Field*, QWidget*>>& placed) {
  for (const auto& [field, widget] : placed) {
    if (field->layer() == Layer::Above) widget->raise();
    if (field->layer() == Layer::Behind) widget->lower();
  }
}

// The main window's unit slot rows, one holder each.
std::vector<SlotRow*> buildSlotRows(MainWindowState& state, FieldBinder& binder, QWidget* form) {
  installSlotRowRole();
  std::vector<SlotRow*> rows;
  for (int n = 1; n <= kSlotCount; ++n) rows.push_back(new SlotRow(state.slots[n], form));
  for (int n = 1; n <= kSlotCount; ++n) rows[static_cast<std::size_t>(n - 1)]->bindName(state.slots[n], binder);
  return rows;
}

}  // namespace

void buildFields(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget) {
  struct Holder {
    QWidget* widget;
    QPoint origin;  // its top-left corner in the window's twips
  };
  std::unordered_map<const Field*, Holder> holders;
  std::vector<std::pair<Field*, QWidget*>> placed;
  const std::vector<SlotRow*> rows = window ? std::vector<SlotRow*>() : buildSlotRows(state, binder, windowWidget);
  const std::vector<Field*> fields = fieldsOfWindow(state, window);
  for (Field* field : fields) {
    const bool inFrame = field->parent() && field->parent() != window;
    const int row = window ? 0 : slotRowOf(state, *field);
    Holder holder = inFrame ? holders.at(field->parent()) : Holder{windowWidget, QPoint(0, 0)};
    if (row != 0) holder = {rows[static_cast<std::size_t>(row - 1)], rows[static_cast<std::size_t>(row - 1)]->origin()};
    QWidget* widget = createFieldWidget(*field, holder.widget, holder.origin, binder, growsLeftwards(*field, fields));
    if (field->kind() == FieldKind::Frame) holders[field] = {widget, QPoint(field->left(), field->top())};
    placed.emplace_back(field, widget);
  }
  stackByLayer(placed);
}

QWidget* buildForm(MainWindowState& state, FieldBinder& binder, QWidget* parent) {
  auto* form = new QWidget(parent);
  form->setObjectName(toQt(state.Form1.name()));
  // The face first: each field's widget measures its text in it as it is painted.
  form->setFont(layoutFace());
  buildFields(state, binder, nullptr, form);
  return form;
}

}  // namespace pinplot
