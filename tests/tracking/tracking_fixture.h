// A world with the tracking handlers installed, and a decoded report put into the state as the
// classifier and a decoder leave it.
#pragma once

#include <string>

#include "support/test_world.h"
#include "tracking/tracking.h"

namespace pinplot::testing {

class TrackingTest : public WorldTest {
 protected:
  TrackingTest() { installTrackingHandlers(ctx); }

  // A decoded report of `station` at a signed position (hemisphere letters N and E).
  void decoded(const std::string& station, const std::string& latitude, const std::string& longitude) {
    const std::string line = station + ">APRS,WIDE2-1:!" + latitude + "/" + longitude + ">";
    state.packetheader = station;
    state.callsign.setText(station);
    state.latitude.setText(latitude);
    state.northsouth.setText("N");
    state.longitude.setText(longitude);
    state.eastwest.setText("E");
    state.rawgpsdata.setText(line);
    state.incomingdata.setText(line);
  }

  // The tracking steps of one decoded report, in the pipeline's order.
  void track(const std::string& station, const std::string& latitude, const std::string& longitude) {
    decoded(station, latitude, longitude);
    autoassign(ctx);
    assigncolor(ctx);
    assigntime(ctx);
    assigncoords(ctx);
  }

  StationSlot& slot(int n) { return state.slots[n]; }
  Colour lastHeardColour(int n) { return state.slots[n].CallIDLastHeard.backColor(); }
};

}  // namespace pinplot::testing
