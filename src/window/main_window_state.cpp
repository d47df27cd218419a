#include "window/main_window_state.h"

#include <algorithm>
#include <stdexcept>

#include "common/text.h"

namespace pinplot {

MainWindowState::MainWindowState() {
#define PINPLOT_REGISTER_FIELD(name, ...) add(name);
  PINPLOT_FIELDS(PINPLOT_REGISTER_FIELD)
#undef PINPLOT_REGISTER_FIELD
#define PINPLOT_REGISTER_SECONDARY(member, ...) add(member);
  PINPLOT_SECONDARY_FIELDS(PINPLOT_REGISTER_SECONDARY)
#undef PINPLOT_REGISTER_SECONDARY
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = slots[n];
    for (Field* f : {&slot.CallsignID, &slot.Teamname, &slot.callsignlocation, &slot.CallIDLastHeard,
                     &slot.callsigntrack, &slot.LabelCallidLetter}) {
      add(*f);
    }
    MirrorSlot& mirror = form2slots[n];
    for (Field* f : {&mirror.CallsignID, &mirror.callsignlocation, &mirror.CallIDLastHeard,
                     &mirror.LabelCallidLetter}) {
      add(*f);
    }
  }
}

void MainWindowState::add(Field& field) {
  byName_.emplace(lower(field.name()), &field);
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
  observers_.push_back(std::make_unique<ObserverEntry>(ObserverEntry{nextObserverId_, std::move(observer), std::move(interest)}));
  indexObservers();
  return nextObserverId_++;
}

void MainWindowState::unobserve(int id) {
  std::erase_if(observers_, [id](const std::unique_ptr<ObserverEntry>& e) { return e->id == id; });
  indexObservers();
}

void MainWindowState::indexObservers() {
  for (int attr = 0; attr < kAttrCount; ++attr) {
    std::vector<const ObserverEntry*>& following = following_[static_cast<std::size_t>(attr)];
    following.clear();
    for (const auto& entry : observers_) {
      if (entry->interest.attrs.has(static_cast<Attr>(attr))) following.push_back(entry.get());
    }
  }
}

void MainWindowState::notify(const Field& field, Attr attr) {
  for (const ObserverEntry* entry : following_[static_cast<std::size_t>(attr)]) {
    if (entry->interest.follows(field)) entry->observer(field, attr);
  }
}

void MainWindowState::clearOptionGroup(int group, const Field* keep) {
  for (Field* f : order_) {
    if (f != keep && f->kind() == FieldKind::OptionButton && f->group() == group && f->value() != 0) {
      f->setValue(0);
    }
  }
}

void MainWindowState::pauseIntake() { MSComm1.setTag(kIntakePausedMark); }
void MainWindowState::resumeIntake() { MSComm1.setTag(kIntakeRunningMark); }
bool MainWindowState::intakePaused() const { return iequals(MSComm1.tag(), kIntakePausedMark); }

void MainWindowState::markMoving() { CheckTrackOnlyMoving.setTag(kMovingMark); }
void MainWindowState::clearMovingMark() { CheckTrackOnlyMoving.setTag(""); }
bool MainWindowState::movingMarked() const { return iequals(CheckTrackOnlyMoving.tag(), kMovingMark); }

}  // namespace pinplot
