// A world with the tracking handlers installed, and a decoded report put into the state as the
// classifier and a decoder leave it.
#pragma once

#include <optional>
#include <string>

#include "common/numbers.h"
#include "config/settings.h"
#include "decode/report.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/units.h"

namespace pinplot::testing {

class TrackingTest : public WorldTest {
 protected:
  TrackingTest() {
    installTrackingHandlers(ctx);
    installSettingsSaver(ctx);
  }

  // A decoded report of `station` at a signed position (hemisphere letters N and E), shown as the
  // classifier and a decoder leave it, with the slot that holds its station now.
  Report decoded(const std::string& station, const std::string& latitude, const std::string& longitude) {
    const std::string line = station + ">APRS,WIDE2-1:!" + latitude + "/" + longitude + ">";
    state.callsign.setText(station);
    state.latitude.setText(latitude);
    state.northsouth.setText("N");
    state.longitude.setText(longitude);
    state.eastwest.setText("E");
    state.rawgpsdata.setText(line);
    state.incomingdata.setText(line);
    Report report{.source = LineSource::Serial, .line = line, .station = station, .track = station};
    report.latitude = latitude;
    report.northsouth = "N";
    report.longitude = longitude;
    report.eastwest = "E";
    report.latitudeDegrees = strictNumber(latitude);
    report.longitudeDegrees = strictNumber(longitude);
    report.heldSlot = findHeldSlot(ctx, report);
    return report;
  }

  // The tracking steps of one decoded report, in the pipeline's order.
  Report track(const std::string& station, const std::string& latitude, const std::string& longitude) {
    Report report = decoded(station, latitude, longitude);
    autoassign(ctx, report);
    report.heldSlot = findHeldSlot(ctx, report);
    assigncolor(ctx, report);
    assigntime(ctx, report);
    assigncoords(ctx, report);
    return report;
  }


  StationSlot& slot(int n) { return state.slots[n]; }
  const Unit& unit(int n) { return unitsOf(ctx)[n]; }
  // A unit's movement as a step of the pipeline leaves it.
  void setMovement(int n, Movement movement) {
    unitsOf(ctx).setMovement(n, movement);
    unitsOf(ctx).setOverdue(n, movement == Movement::Overdue);
  }
  Colour lastHeardColour(int n) { return state.slots[n].CallIDLastHeard.backColor(); }
};

}  // namespace pinplot::testing
