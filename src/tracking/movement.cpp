// Position and movement of a unit: the report's position is stored in its unit as signed degrees
// and as the text the movement check compares (shown in the slot), and the last-heard label turns
// red (same position text), light green (new, or moved by at least 0.001 degree in latitude or
// longitude) or stays white.
//
// Stored location text, cut by characters, never rounded:
//   latitude   longitude            stored
//   45.5123    -122.676583333333    45.5123, -122.6765
//   -45.5123   -122.676583333333    -45.512, -122.6765
//   `-- 7 --'  `--- 9 ---'
// The slot shows "(latitude/longitude)" for no position since the callsign was set; the check
// compares the reset marker "0" in its place, so a unit's first position always counts as new.
#include <cmath>

#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/report.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr double kMovementThreshold = 0.001;  // degree, about 110 m in latitude

bool movedBy(double stored, double current) {
  return stored - current >= kMovementThreshold || current - stored >= kMovementThreshold;
}

void movementOrThrow(const std::string& locationVAR, std::optional<double> latitude, std::optional<double> longitude,
                     std::string& moving) {
  if (iequals(locationVAR, "0")) {
    moving = "YES";
    return;
  }
  const std::size_t comma = instr(locationVAR, ",");
  // A stored location without a comma cannot be split (invalid call, as Left(text, -1)).
  if (comma == 0) throw PinplotError(kInvalidCall);
  const double storedLatitude = readLenient(left(locationVAR, comma - 1));
  const double storedLongitude = readLenient(mid(locationVAR, comma + 1));
  // A position that is not a number cannot be compared.
  if (!latitude || !longitude) throw PinplotError(kTypeMismatch);
  if (movedBy(storedLatitude, *latitude) || movedBy(storedLongitude, *longitude)) moving = "YES";
}

// The unit's stored location as the movement check compares it: the reset marker "0" for a unit
// without a position since its callsign was set.
std::string storedForCheck(const Unit& unit) {
  if (unit.storedLocation.empty() || iequals(unit.storedLocation, kNoLocation)) return "0";
  return unit.storedLocation;
}

bool onEarth(const Report& report) {
  return report.latitudeDegrees && report.longitudeDegrees && std::fabs(*report.latitudeDegrees) <= 90 &&
         std::fabs(*report.longitudeDegrees) <= 180;
}

std::optional<GeoPoint> placeOf(const Report& report) {
  if (!onEarth(report)) return std::nullopt;
  return GeoPoint{*report.latitudeDegrees, *report.longitudeDegrees};
}

// The unit's stored position and, when it changed to a place on the earth, a point of its track
// at the report's time.
void placeUnit(Context& ctx, const Report& report, int n, const std::string& location, bool changed) {
  Units& units = unitsOf(ctx);
  const std::optional<GeoPoint> place = placeOf(report);
  units.setPosition(n, place, location);
  units.setMotion(n, report.courseDegrees, report.speedKnots, report.altitudeMetres, report.comment);
  if (changed && place) units.addTrackPoint(n, TrackPoint{*place, ctx.platform.clock().now().utcSeconds});
}

// Compares the new position with the unit's stored one and colours the slot's label.
void updateSlotPosition(Context& ctx, const Report& report, int n, const std::string& location, std::string& old,
                        std::string& moving) {
  MainWindowState& state = ctx.state;
  auto step = [&](auto&& work) { ctx.errors.step(kAssigncoordsMarker, work); };
  step([&] { old = storedForCheck(unitsOf(ctx)[n]); });
  step([&] {
    if (iequals(location, old)) setSlotMovement(ctx, n, Movement::NotMoving);
  });
  step([&] { checkmovement(old, report.latitudeDegrees, report.longitudeDegrees, moving); });
  step([&] {
    if (moving == "YES") setSlotMovement(ctx, n, iequals(old, "0") ? Movement::New : Movement::Moved);
  });
  step([&] {
    const bool changed = unitsOf(ctx)[n].storedLocation != location;
    placeUnit(ctx, report, n, location, changed);
    showLocation(ctx, n);
  });
  // Pointing at the slot's letter shows the raw line of the unit's last report.
  step([&] {
    unitsOf(ctx).setLastLine(n, state.incomingdata.text());
    showLastLine(ctx, n);
  });
}

}  // namespace

std::string locationText(std::string_view latitude, std::string_view longitude) {
  std::string text;
  text.reserve(18);
  text.append(latitude.substr(0, 7)).append(", ").append(longitude.substr(0, 9));
  return text;
}

void checkmovement(const std::string& locationVAR, std::optional<double> latitude, std::optional<double> longitude,
                   std::string& moving) {
  try {
    movementOrThrow(locationVAR, latitude, longitude, moving);
  } catch (...) {
    // A position that cannot be compared counts as not moving; nothing is recorded.
  }
}

void assigncoords(Context& ctx, const Report& report) {
  MainWindowState& state = ctx.state;
  std::string old;
  std::string moving;
  auto step = [&](auto&& work) { ctx.errors.step(kAssigncoordsMarker, work); };
  step([&] {
    state.PGMmessage.setText("AssigningCoordinates");
    ctx.platform.pump().yield();
  });
  const int n = report.heldSlot;
  // The location text is the slot's alone: formed for a station that holds one.
  if (n != 0) updateSlotPosition(ctx, report, n, locationText(report.latitude, report.longitude), old, moving);
  step([&] {
    if (old.empty() || state.CheckTrackOnlyMoving.value() != 1) return;
    checkmovement(old, report.latitudeDegrees, report.longitudeDegrees, moving);
    if (moving == "YES") state.markMoving();
  });
}

}  // namespace pinplot
