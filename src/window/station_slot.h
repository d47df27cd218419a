// One of the eight unit slots, numbered 1 to 8 and lettered A to H.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/text.h"
#include "window/field.h"

namespace pinplot {

inline constexpr int kSlotCount = 8;

// Slot colours (background of CallsignID, Team name and location), by slot number.
Colour slotColour(int n);
char slotLetter(int n);

// The colour code of slot n that the output records carry (slotcolorcode), in blue-green-red
// byte order written as lower-case hexadecimal without leading zeros:
//   slot    1        2     3       4        5    6         7     8
//   letter  A        B     C       D        E    F         G     H
//   code    ff0000   ff    8000    800080   0    800000    80    ff00ff
//           blue     red   green   purple   blk  navy      maroon magenta
// Slots 2 and 7 carry pure red and maroon, not the dark red and brown of their boxes.
std::string_view slotColourCode(int n);

// A unit's movement as its last-heard label shows it; the label's colour follows from it.
enum class Movement {
  Quiet,          // not heard since the overdue monitor's last tick, or never: button face
  MinorMovement,  // heard just now, moved less than the threshold: white
  New,            // its first position since the callsign was set: light green
  Moved,          // moved by the threshold: light green
  NotMoving,      // heard at the position it had: red
  Overdue,        // tracked and silent past the limit: yellow
};
Colour movementColour(Movement movement);

// The fields of a slot: the unit itself is tracking's (tracking/units.h), which shows it here.
struct StationSlot {
  StationSlot(MainWindowState& owner, int n);

  int number;
  char letter;
  Field CallsignID;         // "CallsignID<n>": the station; empty or "CALL ID-<n>" means free
  Field Teamname;           // "Team<n>name": the tactical name
  Field callsignlocation;   // "callsign<n>location": last position
  Field CallIDLastHeard;    // "CallID<n>LastHeard": last-heard time, movement/overdue colour
  Field callsigntrack;      // "callsign<n>track": written to the data files
  Field LabelCallidLetter;  // "LabelCallidLetter<L>": the letter shown on the map
  Field LabelUnitState;     // "UnitState<n>": the unit's state in a word, beside its colour
  std::string initialCallsign() const;  // "CALL ID-<n>"
  bool isFree() const;
  // Whether the slot's callsign is `station`, letter case ignored. Inline: each report asks every
  // slot several times.
  bool holds(std::string_view station) const { return iequals(CallsignID.text(), station); }

};

inline constexpr const char* kEmergencyCaption = "EMERGENCY";

// The slots of the hidden mirror window Form2, with the same field names.
struct MirrorSlot {
  MirrorSlot(MainWindowState& owner, int n);
  Field CallsignID;
  Field callsignlocation;
  Field CallIDLastHeard;
  Field LabelCallidLetter;
};

// slots[1] .. slots[8].
template <class Slot>
class SlotTable {
 public:
  explicit SlotTable(MainWindowState& owner) {
    for (int n = 1; n <= kSlotCount; ++n) slots_[n - 1] = std::make_unique<Slot>(owner, n);
  }
  Slot& operator[](int n) { return *slots_.at(static_cast<std::size_t>(n - 1)); }
  const Slot& operator[](int n) const { return *slots_.at(static_cast<std::size_t>(n - 1)); }

  // The number (1..8) of the first slot holding `station`; 0 when none does.
  int find(std::string_view station) const {
    for (int n = 1; n <= kSlotCount; ++n) {
      if (slots_[static_cast<std::size_t>(n - 1)]->holds(station)) return n;
    }
    return 0;
  }
  // The number of the last (highest-numbered) slot holding `station`; 0 when none does.
  int findLast(std::string_view station) const {
    for (int n = kSlotCount; n >= 1; --n) {
      if (slots_[static_cast<std::size_t>(n - 1)]->holds(station)) return n;
    }
    return 0;
  }

 private:
  std::array<std::unique_ptr<Slot>, kSlotCount> slots_;
};

}  // namespace pinplot
