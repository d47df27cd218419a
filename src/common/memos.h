// What the subsystems keep between reports: one object of each subsystem's own type, made on its
// first use and kept for the program's life. The subsystem that defines the type is the only one
// that reads it; the owner of the store (the program, or a test) decides how long it lives.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace pinplot {

class Memos {
 public:
  template <class Memo>
  Memo& of() {
    std::shared_ptr<void>& held = held_[std::type_index(typeid(Memo))];
    if (!held) held = std::make_shared<Memo>();
    return *static_cast<Memo*>(held.get());
  }

  // Forgets the memo of one type: the next use starts afresh.
  template <class Memo>
  void forget() {
    held_.erase(std::type_index(typeid(Memo)));
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> held_;
};

}  // namespace pinplot
