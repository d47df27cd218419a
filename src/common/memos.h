// What the subsystems keep between reports: one object of each subsystem's own type, made on its
// first use and kept for the program's life. The subsystem that defines the type reads it, or
// hands it out through a function of its own (the units: unitsOf); the owner of the store (the
// program, or a test) decides how long it lives.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pinplot {

class Memos {
 public:
  template <class Memo>
  Memo& of() {
    std::shared_ptr<void>& held = heldFor(numberOf<Memo>());
    if (!held) held = std::make_shared<Memo>();
    return *static_cast<Memo*>(held.get());
  }

  // Forgets the memo of one type: the next use starts afresh.
  template <class Memo>
  void forget() {
    heldFor(numberOf<Memo>()).reset();
  }

 private:
  // Each memo type gets a number of its own on its first use: every report asks for memos
  // several times, and a number is found at once where a type's name would be hashed.
  static std::size_t nextNumber() {
    static std::size_t count = 0;
    return count++;
  }
  template <class Memo>
  static std::size_t numberOf() {
    static const std::size_t number = nextNumber();
    return number;
  }
  std::shared_ptr<void>& heldFor(std::size_t number) {
    if (number >= held_.size()) held_.resize(number + 1);
    return held_[number];
  }

  std::vector<std::shared_ptr<void>> held_;
};

}  // namespace pinplot
