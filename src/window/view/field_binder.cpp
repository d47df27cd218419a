/*
 * Queues changed fields and paints them in batches. The state's observer calls touch, which puts a
 * field in dirty_ once and starts the timer; the timeout runs repaint, which empties the queue and
 * calls each field's paints.
 */
#include "window/view/field_binder.h"

#include "window/main_window_state.h"

namespace pinplot {

FieldBinder::FieldBinder(MainWindowState& state) : state_(state) {
  repaintTimer_.setSingleShot(true);
  repaintTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&repaintTimer_, &QTimer::timeout, &repaintTimer_, [this] { repaint(); });
  observer_ = state_.observe([this](const Field& field, Attr) { touch(field); });
}

// The observer captures this, so it must not outlive the binder.
FieldBinder::~FieldBinder() { state_.unobserve(observer_); }

void FieldBinder::bind(const Field& field, Paint paint) {
  paint();
  bindings_[&field].paints.push_back(std::move(paint));
}

void FieldBinder::act(Field& field, const std::function<void(Field&)>& userAct) {
  try {
    userAct(field);
  } catch (...) {
    // Handlers record their own errors; an exception must not unwind through Qt's event loop.
  }
  touch(field);
}

void FieldBinder::touch(const Field& field) {
  const auto it = bindings_.find(&field);
  if (it == bindings_.end() || it->second.dirty) return;
  it->second.dirty = true;
  dirty_.push_back(&field);
  // A running timer is left alone, so a steady stream of changes cannot keep postponing the
  // repaint.
  if (!repaintTimer_.isActive()) repaintTimer_.start(untilNextFrame());
}

void FieldBinder::setLook(const ViewLook& look) {
  if (look == look_) return;
  look_ = look;
  for (const auto& [field, binding] : bindings_) touch(*field);
}

std::chrono::milliseconds FieldBinder::untilNextFrame() const {
  if (!sinceRepaint_.isValid()) return std::chrono::milliseconds(0);
  const std::chrono::milliseconds since(sinceRepaint_.elapsed());
  // With 5 ms gone since the last repaint, the wait is 16 - 5 = 11 ms.
  return since >= kRepaintFrame ? std::chrono::milliseconds(0) : kRepaintFrame - since;
}

void FieldBinder::repaint() {
  repaintTimer_.stop();
  sinceRepaint_.start();
  std::vector<const Field*> marked;
  // Swapped out first, so a touch made while painting goes into a fresh list and not the one being
  // walked.
  marked.swap(dirty_);
  for (const Field* field : marked) {
    Binding& binding = bindings_.at(field);
    binding.dirty = false;
    for (const Paint& paint : binding.paints) paint();
  }
}

}  // namespace pinplot
