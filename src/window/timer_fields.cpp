/*
 * The constructor pairs the state's timer fields with timers, then observes their Enabled and
 * Interval, so the starting state and later changes both reach a timer through follow.
 */
#include "window/timer_fields.h"

#include "platform/timers.h"
#include "window/main_window_state.h"

namespace pinplot {

TimerFields::TimerFields(MainWindowState& state, Timers& timers) : state_(state), timers_(timers) {
  Interest interest{.attrs = {Attr::Enabled, Attr::Interval}};
  for (Field* field : state.allFields()) {
    if (field->kind() != FieldKind::Timer) continue;
    wired_.push_back({field, timers.add([field] { field->tick(); })});
    // Applies the field's present state; otherwise one already enabled would wait for a change to
    // start.
    follow(wired_.back());
    interest.fields.push_back(field);
  }
  observer_ = state.observe(
      [this](const Field& field, Attr) {
        for (const Wired& wired : wired_) {
          if (wired.field == &field) follow(wired);
        }
      },
      std::move(interest));
}

// The observer's callback captures `this`, so it is withdrawn before the members go.
TimerFields::~TimerFields() { state_.unobserve(observer_); }

int TimerFields::timerOf(const Field& field) const {
  for (const Wired& wired : wired_) {
    if (wired.field == &field) return wired.timer;
  }
  return -1;
}

// Enabling a timer or changing its interval starts its count afresh.
void TimerFields::follow(const Wired& wired) {
  const Field& field = *wired.field;
  timers_.set(wired.timer, field.enabled() && field.interval() > 0, field.interval());
}

}  // namespace pinplot
