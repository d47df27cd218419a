// The units' tracks of the record, one per slot and station: a slot given another station starts
// another track.
#include <cctype>

#include "operation/operation_logs.h"
#include "window/station_slot.h"

namespace pinplot {

std::vector<UnitTrack> unitTracks(const OperationRecord& record, TimeSpan span) {
  std::vector<UnitTrack> tracks;
  std::vector<int> current(9, -1);  // each slot's track being filled, by its index
  std::size_t a = 0;
  for (const RecordedPoint& p : record.points) {
    // The assignments up to the point's time say whose point it is.
    for (; a < record.activities.size() && record.activities[a].utc <= p.utc; ++a) {
      const RecordedActivity& act = record.activities[a];
      if (act.what != Activity::Assigned || act.slot < 1 || act.slot > 8) continue;
      current[static_cast<std::size_t>(act.slot)] = static_cast<int>(tracks.size());
      tracks.push_back({act.slot, act.callsign, act.tactical, {}});
    }
    if (!span.holds(p.utc)) continue;
    int& index = current[static_cast<std::size_t>(p.slot)];
    if (index < 0) {
      index = static_cast<int>(tracks.size());
      tracks.push_back({p.slot, std::string("Unit ") + slotLetter(p.slot), "", {}});
    }
    tracks[static_cast<std::size_t>(index)].points.push_back(p);
  }
  std::erase_if(tracks, [](const UnitTrack& t) { return t.points.empty(); });
  return tracks;
}

std::string trackFileStem(const UnitTrack& track) {
  std::string stem = std::string("pinplot-") + slotLetter(track.slot) + "-";
  for (const char c : track.callsign) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') stem += c;
  }
  if (stem.back() == '-') stem.pop_back();
  return stem;
}

}  // namespace pinplot
