/*
 * Mirrors the window state's timer fields onto QTimers. The constructor pairs each field with a
 * QTimer, applies the field's present attributes, then registers one observer for later changes.
 * Changes go through follow, which restarts or stops the QTimer; timeouts go to the field's own
 * tick.
 */
#include "platform/qt/timer_driver.h"

#include "window/main_window_state.h"

namespace pinplot {

TimerDriver::TimerDriver(MainWindowState& state) : state_(state) {
  for (Field* field : state.allFields()) {
    if (field->kind() != FieldKind::Timer) continue;
    // On the heap because the timeout lambda keeps a raw pointer to it, which must outlive the
    // vector's growth.
    auto driven = std::make_unique<Driven>(Driven{field, std::make_unique<QTimer>()});
    Driven* raw = driven.get();
    QObject::connect(raw->timer.get(), &QTimer::timeout, raw->timer.get(), [raw] { tick(*raw->field); });
    follow(*raw);
    timers_.push_back(std::move(driven));
  }
  Interest interest{.attrs = {Attr::Enabled, Attr::Interval}};
  for (const auto& driven : timers_) interest.fields.push_back(driven->field);
  observer_ = state.observe(
      [this](const Field& field, Attr) {
        for (auto& driven : timers_) {
          if (driven->field == &field) follow(*driven);
        }
      },
      std::move(interest));
}

// The callback captures this, so it must be gone before timers_ is destroyed.
TimerDriver::~TimerDriver() { state_.unobserve(observer_); }

const QTimer* TimerDriver::timerOf(const Field& field) const {
  for (const auto& driven : timers_) {
    if (driven->field == &field) return driven->timer.get();
  }
  return nullptr;
}

// Enabling a timer or changing its interval starts its count afresh.
void TimerDriver::follow(Driven& driven) {
  const Field& field = *driven.field;
  // A QTimer with interval 0 fires whenever the event loop is idle, so 0 counts as stopped.
  if (field.enabled() && field.interval() > 0) {
    driven.timer->start(field.interval());
  } else {
    driven.timer->stop();
  }
}

void TimerDriver::tick(Field& field) {
  try {
    field.tick();
  } catch (...) {
    // A handler's own steps record their errors; nothing may leave the event loop.
  }
}

}  // namespace pinplot
