// Position and movement of a unit: the report's position is stored in its slot as text, and
// the last-heard label turns red (same position text), light green (new, or moved by at least
// 0.001 degree in latitude or longitude) or stays white.
//
// Stored location text, cut by characters, never rounded:
//   latitude   longitude            stored
//   45.5123    -122.676583333333    45.5123, -122.6765
//   -45.5123   -122.676583333333    -45.512, -122.6765
//   `-- 7 --'  `--- 9 ---'
// "(latitude/longitude)" means no position since the callsign was set; "0" is the reset marker
// written in its place just before comparing, so a unit's first position always counts as new.
#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "platform/event_pump.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr double kMovementThreshold = 0.001;  // degree, about 110 m in latitude

bool movedBy(double stored, double current) {
  return stored - current >= kMovementThreshold || current - stored >= kMovementThreshold;
}

void movementOrThrow(Context& ctx, const std::string& locationVAR, std::string& moving) {
  if (iequals(locationVAR, "0")) {
    moving = "YES";
    return;
  }
  const std::size_t comma = instr(locationVAR, ",");
  // A stored location without a comma cannot be split (invalid call, as Left(text, -1)).
  if (comma == 0) throw PinplotError(kInvalidCall);
  const double storedLatitude = readLenient(left(locationVAR, comma - 1));
  const double storedLongitude = readLenient(mid(locationVAR, comma + 1));
  const double latitude = readStrict(ctx.state.latitude.text());
  const double longitude = readStrict(ctx.state.longitude.text());
  if (movedBy(storedLatitude, latitude) || movedBy(storedLongitude, longitude)) moving = "YES";
}

// Replaces the "no position" text by the reset marker, in the slot and for slot 1 in the mirror.
void markUnplaced(MainWindowState& state, int n) {
  if (iequals(state.slots[n].callsignlocation.text(), kNoLocation)) state.slots[n].callsignlocation.setText("0");
  if (n == 1 && iequals(state.form2slots[1].callsignlocation.text(), kNoLocation)) {
    state.form2slots[1].callsignlocation.setText("0");
  }
}

void storeLocation(MainWindowState& state, int n, const std::string& location) {
  state.slots[n].callsignlocation.setText(location);
  if (n == 1) state.form2slots[1].callsignlocation.setText(location);
}

// Compares the new position with the slot's stored one and colours the slot's label.
void updateSlotPosition(Context& ctx, int n, const std::string& location, std::string& old,
                        std::string& moving) {
  MainWindowState& state = ctx.state;
  StationSlot& slot = state.slots[n];
  auto step = [&](auto&& work) { ctx.errors.step(kAssigncoordsMarker, work); };
  step([&] { markUnplaced(state, n); });
  step([&] { old = slot.callsignlocation.text(); });
  step([&] {
    if (iequals(location, old)) slot.CallIDLastHeard.setBackColor(kSamePositionColour);
  });
  step([&] { checkmovement(ctx, old, location, moving); });
  step([&] {
    if (moving == "YES") slot.CallIDLastHeard.setBackColor(kMovingColour);
  });
  step([&] { storeLocation(state, n, location); });
  // Pointing at the slot's letter shows the raw line of the unit's last report.
  step([&] { slot.LabelCallidLetter.setToolTip(state.incomingdata.text()); });
}

}  // namespace

std::string locationText(std::string_view latitude, std::string_view longitude) {
  return left(latitude, 7) + ", " + left(longitude, 9);
}

void checkmovement(Context& ctx, const std::string& locationVAR, const std::string& /*newcoordinates*/,
                   std::string& moving) {
  try {
    movementOrThrow(ctx, locationVAR, moving);
  } catch (...) {
    // A position that cannot be compared counts as not moving; nothing is recorded.
  }
}

void assigncoords(Context& ctx) {
  MainWindowState& state = ctx.state;
  std::string location;
  std::string old;
  std::string moving;
  auto step = [&](auto&& work) { ctx.errors.step(kAssigncoordsMarker, work); };
  step([&] {
    state.PGMmessage.setText("AssigningCoordinates");
    ctx.platform.pump().yield();
  });
  step([&] { location = locationText(state.latitude.text(), state.longitude.text()); });
  int n = 0;
  step([&] { n = state.slots.find(state.callsign.text()); });
  if (n != 0) updateSlotPosition(ctx, n, location, old, moving);
  step([&] {
    if (old.empty() || state.CheckTrackOnlyMoving.value() != 1) return;
    checkmovement(ctx, old, location, moving);
    if (moving == "YES") state.markMoving();
  });
}

}  // namespace pinplot
