// The operation replayed for the debrief: the units as they stood at any moment of the record,
// each unit's track drawn up to then, its position and state then (overdue, in emergency), and
// the places where it raised an emergency before then. The record is indexed once, so a moment
// costs a search per unit and a copy of the points up to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operation/operation_record.h"
#include "unitplot/unit_plot.h"

namespace pinplot {

struct Context;

class OperationReplay {
 public:
  explicit OperationReplay(const OperationRecord& record);

  // The first and last moment of the record (0, 0 for an empty one).
  std::int64_t first() const { return first_; }
  std::int64_t last() const { return last_; }
  // The units with a position at `utc`, in slot order, as the Unit Plot draws them.
  std::vector<PlottedUnit> at(std::int64_t utc) const;

 private:
  // A state that changes at given times (overdue, emergency): its changes in the order of time.
  using Changes = std::vector<std::pair<std::int64_t, bool>>;
  // One unit's stay in its slot, from its assignment to the next one.
  struct Stay {
    int slot = 0;
    std::string callsign, tactical;
    std::int64_t from = 0;
    std::vector<std::int64_t> times;
    std::vector<GeoPoint> points;
    Changes overdue, emergency;
  };
  const Stay* stayAt(int slot, std::int64_t utc) const;
  PlottedUnit plotted(const Stay& stay, std::int64_t utc) const;

  std::vector<Stay> stays_;  // by slot, then in the order of time
  std::int64_t first_ = 0, last_ = 0;
};

// The replay of the program's record as it is now, made again only when the record has grown.
const OperationReplay& currentReplay(Context& ctx);

}  // namespace pinplot
