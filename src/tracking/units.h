// The eight units: the one home of what the program knows about each slot's unit. The pipeline
// and the operator's acts change a unit here; every change is published as one UnitChange naming
// the aspects that changed, and every reader (the slot table's projection, the Unit Plot, the
// status board, the journal, the APRS-IS filter, the settings saver, messages, TAK, the operation
// record) subscribes to those changes. Nothing reads a unit back from the window.
//
// Changes made inside a `Units::Batch` (the pipeline holds one per report) are gathered per slot
// and published once when the batch ends; a change made outside any batch (an operator's act) is
// published at once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geo_point.h"
#include "window/station_slot.h"

namespace pinplot {

struct Context;

// One point of a unit's track: where it was and when it was heard there (UTC seconds since 1970).
struct TrackPoint {
  GeoPoint at;
  std::int64_t heardUtc = 0;
};

// The points a unit's track keeps in memory; older points are dropped first. At a report every
// 10 s this is more than a day; the operation's record keeps the whole history on disk.
inline constexpr std::size_t kTrackLimit = 10000;

struct Unit {
  std::string callsign;  // the station, or an object's or item's name; "" when the slot is free
  std::string tactical;  // the tactical name ("Team<n>name")
  bool tracked = false;  // its tracking box ("callsign<n>track")
  bool object = false;   // the callsign is an object's or item's name, not a station's

  // The last position as signed degrees, and the text the movement check compares byte for byte.
  std::optional<GeoPoint> position;
  std::string storedLocation;

  std::int64_t heardMinute = 0;  // the last-heard minute stamp; 0 for never heard
  std::string heardShown;        // the last-heard time as the slot table shows it
  std::int64_t heardUtc = 0;     // the last report's time, UTC seconds; 0 for never heard

  Movement movement = Movement::Quiet;
  bool emergency = false;
  std::string emergencyBy;  // what raised the emergency when not the unit's own report ("TAK 911 Alert")
  bool overdue = false;

  std::string lastLine;  // the raw line of its last report
  std::deque<TrackPoint> track;  // oldest first, at most kTrackLimit points

  // What the last report said beyond the position, when it said it.
  std::optional<double> courseDegrees;   // true course
  std::optional<double> speedKnots;
  std::optional<double> altitudeMetres;  // above mean sea level, as APRS and NMEA give it
  std::string comment;

  // Messages (the messaging subsystem keeps the messages; the unit carries what its row shows).
  int unreadMessages = 0;
  int pendingMessages = 0;

  bool isFree() const { return callsign.empty(); }
};

enum class Aspect : unsigned {
  Callsign = 1,
  Tactical = 2,
  Tracked = 4,
  Position = 8,
  Heard = 16,
  Movement = 32,
  Emergency = 64,
  Overdue = 128,
  Messages = 256,
};
inline constexpr unsigned operator|(Aspect a, Aspect b) {
  return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
inline constexpr unsigned operator|(unsigned a, Aspect b) { return a | static_cast<unsigned>(b); }
inline constexpr bool has(unsigned aspects, Aspect a) { return (aspects & static_cast<unsigned>(a)) != 0; }

// One change of one unit: its slot (1..8) and the aspects that changed.
struct UnitChange {
  int slot = 0;
  unsigned aspects = 0;
  bool has(Aspect a) const { return pinplot::has(aspects, a); }
};

class Units {
 public:
  using Listener = std::function<void(const Units&, const UnitChange&)>;

  // slot 1..8
  const Unit& operator[](int slot) const;

  // The first slot (1..8) whose callsign is `station`, letter case ignored; 0 when none.
  int find(std::string_view station) const;
  // The first free slot; 0 when every slot holds a unit.
  int firstFree() const;
  // Counts every published change; a reader that saw revision r has seen everything up to r.
  std::uint64_t revision() const { return revision_; }
  // The points added to the slot's track since it was last cleared or restored (with the points
  // restored), also those dropped past the limit since: a reader that saw k knows the newest
  // trackAdded - k points are new to it.
  std::uint64_t trackAdded(int slot) const;

  // Listeners are called in the order they subscribed. A listener may read the units, and may
  // change them (its change is published after the current one).
  void subscribe(Listener listener);

  void setCallsign(int slot, std::string callsign);
  void setTactical(int slot, std::string tactical);
  void setTracked(int slot, bool tracked);
  void setObject(int slot, bool object);
  void setPosition(int slot, std::optional<GeoPoint> position, std::string storedLocation);
  void setHeard(int slot, std::int64_t minute, std::string shown, std::int64_t utc);
  void setMovement(int slot, Movement movement);
  // `by`: what raised it, when not the unit's own report; kept until the emergency ends.
  void setEmergency(int slot, bool emergency, std::string by = {});
  void setOverdue(int slot, bool overdue);
  void setLastLine(int slot, std::string line);
  void setMotion(int slot, std::optional<double> courseDegrees, std::optional<double> speedKnots,
                 std::optional<double> altitudeMetres, std::string comment);
  void setMessageMarks(int slot, int unread, int pending);
  // Adds a point to the track (published as a Position change), dropping the oldest past the limit.
  void addTrackPoint(int slot, TrackPoint point);
  // Forgets the track (another unit took the slot); published as a Position change.
  void clearTrack(int slot);
  // Puts back a whole unit as it was saved (restore at start); published with every aspect.
  void restore(int slot, Unit unit);
  // Forgets a unit's state but its callsign, tactical name, tracking and message marks (Fresh Start).
  void clearState(int slot);

  // Gathers the changes made while it lives and publishes them, one UnitChange per slot, when
  // the outermost batch ends.
  class Batch {
   public:
    explicit Batch(Units& units);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Units& units_;
  };

 private:
  Unit& at(int slot);
  void mark(int slot, Aspect aspect);
  void flush();

  std::array<Unit, kSlotCount> units_{};
  std::array<unsigned, kSlotCount> pending_{};
  std::array<std::uint64_t, kSlotCount> trackAdded_{};
  std::vector<Listener> listeners_;
  std::uint64_t revision_ = 0;
  int batchDepth_ = 0;
  bool publishing_ = false;
  bool anyPending_ = false;  // whether pending_ holds an aspect: most reports change no unit
};

// The program's units, kept with the context's memos for the program's life.
Units& unitsOf(Context& ctx);

}  // namespace pinplot
