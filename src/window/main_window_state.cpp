/*
 * Registers the window's fields under lowercased names and carries their changes to whoever
 * follows them. The constructor gives each field an index, which also picks its list in the
 * routing table; observers coming or going rebuild that table, and a notice then walks one field's
 * list only. Activity listeners and intake listeners are kept apart from this and are called in
 * the order they were added.
 */
#include "window/main_window_state.h"

#include <utility>

#include <algorithm>
#include <stdexcept>

#include "common/text.h"

namespace pinplot {

MainWindowState::MainWindowState() {
// The lists that declare the members in the header also register them here, so a field added to a
// list needs no line of its own.
#define PINPLOT_REGISTER_FIELD(name, ...) add(name);
  PINPLOT_FIELDS(PINPLOT_REGISTER_FIELD)
#undef PINPLOT_REGISTER_FIELD
#define PINPLOT_REGISTER_SECONDARY(member, ...) add(member);
  PINPLOT_SECONDARY_FIELDS(PINPLOT_REGISTER_SECONDARY)
#undef PINPLOT_REGISTER_SECONDARY
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = slots[n];
    for (Field* f : {&slot.CallsignID, &slot.Teamname, &slot.callsignlocation, &slot.CallIDLastHeard,
                     &slot.callsigntrack, &slot.LabelCallidLetter, &slot.LabelUnitState}) {
      add(*f);
    }
    MirrorSlot& mirror = form2slots[n];
    for (Field* f : {&mirror.CallsignID, &mirror.callsignlocation, &mirror.CallIDLastHeard,
                     &mirror.LabelCallidLetter}) {
      add(*f);
    }
  }
  // Every listed field has its list of observers from the start, empty until one comes.
  routes_.resize(order_.size());
}

void MainWindowState::add(Field& field) {
  // emplace keeps the first entry, so a second field with the same lowercased name would get an
  // index but not be found by name.
  byName_.emplace(lower(field.name()), &field);
  // Taken before the push, so the first field gets 0 and order_[index_] is the field itself.
  field.index_ = static_cast<int>(order_.size());
  order_.push_back(&field);
}

Field* MainWindowState::find(std::string_view name) {
  const auto it = byName_.find(lower(name));
  return it == byName_.end() ? nullptr : it->second;
}

Field& MainWindowState::field(std::string_view name) {
  Field* found = find(name);
  if (!found) throw std::out_of_range("no field named " + std::string(name));
  return *found;
}

int MainWindowState::observe(Observer observer, Interest interest) {
  // Routes hold raw pointers to the entries; owning each through a unique_ptr keeps its address
  // when this vector grows.
  observers_.push_back(std::make_unique<ObserverEntry>(ObserverEntry{nextObserverId_, std::move(observer), std::move(interest)}));
  indexObservers();
  return nextObserverId_++;
}

void MainWindowState::unobserve(int id) {
  std::erase_if(observers_, [id](const std::unique_ptr<ObserverEntry>& e) { return e->id == id; });
  indexObservers();
}

// The routes are rebuilt in place: the list of a field keeps its place, so a notice being handed
// out while an observer comes or goes reads a list that is still there.
void MainWindowState::indexObservers() {
  for (std::vector<Route>& routes : routes_) routes.clear();
  for (const auto& entry : observers_) {
    const auto route = [&](const Field* field) {
      // Unregistered fields and those of another state have no list here.
      if (field->index_ < 0 || &field->owner_ != this) return;
      std::vector<Route>& routes = routes_[static_cast<std::size_t>(field->index_)];
      // A field named twice is still told once.
      if (routes.empty() || routes.back().entry != entry.get()) routes.push_back({entry->interest.attrs, entry.get()});
    };
    if (entry->interest.fields.empty()) {
      for (const Field* field : order_) route(field);
    } else {
      for (const Field* field : entry->interest.fields) route(field);
    }
  }
  // routesOf reads this mark first, so it must be refreshed with each rebuild.
  for (Field* field : order_) field->observed_ = !routes_[static_cast<std::size_t>(field->index_)].empty();
}

void MainWindowState::notify(const Field& field, Attr attr) {
  if (const std::vector<Route>* routes = routesOf(field)) tellObservers(*routes, field, attr);
}

void MainWindowState::tellObservers(const std::vector<Route>& routes, const Field& field, Attr attr) {
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // Copied, since the observer may cause a rebuild that overwrites this list.
    const Route route = routes[i];
    if (route.attrs.has(attr)) route.entry->observer(field, attr);
  }
}

void MainWindowState::listen(ActivityListener& listener) { listeners_.push_back(&listener); }

void MainWindowState::unlisten(ActivityListener& listener) { std::erase(listeners_, &listener); }

// By position: a listener may come or go while they are told.
void MainWindowState::changeSettled() {
  // Cleared before the calls: a listener that changes a field would otherwise set off another
  // round when that change ends.
  settleAsked_ = false;
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->changeSettles();
}

void MainWindowState::actBegan() {
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->actBegins();
}

void MainWindowState::actEnded() {
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->actEnds();
}

void MainWindowState::clearOptionGroup(int group, const Field* keep) {
  for (Field* f : order_) {
    // With a null keep the whole group is cleared; buttons already at 0 are left alone.
    if (f != keep && f->kind() == FieldKind::OptionButton && f->group() == group && f->value() != 0) {
      f->setValue(0);
    }
  }
}

void MainWindowState::resumeIntake() {
  // The pause is lifted before the listeners run, so they see intake open, and resuming when not
  // paused calls nobody.
  if (!std::exchange(intakePaused_, false)) return;
  // By position: a listener may add another while it runs.
  for (std::size_t i = 0; i < intakeResumed_.size(); ++i) intakeResumed_[i]();
}

void MainWindowState::onIntakeResumed(std::function<void()> listener) { intakeResumed_.push_back(std::move(listener)); }

}  // namespace pinplot
