// OziExplorer live posting (live post on): each report goes straight to the running OziExplorer
// through its interface library instead of into pinplot.wpt. Calls, in order, for a report of
// N0CALL in slot 2 at 45.5, -122.5 received as "N0CALL>APRS:!4530.00N/12230.00W>":
//
//   oziDeleteWpByName("N0CALL")                          the station's previous waypoint
//   oziCreateTrackPoint(2, 0, 45.5, -122.5, -777, -1)    track = last slot holding the station
//   oziCreateWP("N0CALL", 0, 45.5, -122.5, 0, -1, 4, 0, 0, 0, 255, 0,
//               "N0CALL>APRS:!4530.00N/12230.00W>", 10, 0, 17)
//                                      `- ozicolor     `- the received line (incomingdata)
//   oziRefreshMap(<empty>)
//   oziSaveWPfile("pinplotOziBackup.wpt")                OziExplorer's own backup of its waypoints
//
// Every call is a statement of its own: when the library is missing each fails and is recorded.
#include "common/error.h"
#include "common/numbers.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"
#include "platform/ozi_api.h"

namespace pinplot {

namespace {

constexpr const char* kOziBackupFile = "pinplotOziBackup.wpt";

// The report's signed position; a position that is not a number fails the call it is for.
double degrees(const std::optional<double>& value) {
  if (!value) throw PinplotError(kTypeMismatch);
  return *value;
}

OziWaypoint waypointOf(const SaveRun& run, const std::string& name) {
  const MainWindowState& s = run.ctx.state;
  OziWaypoint w;
  w.name = name;
  w.symbol = 0;
  w.latitude = degrees(run.report.latitudeDegrees);
  w.longitude = degrees(run.report.longitudeDegrees);
  w.altitude = 0.0;
  w.date = -1.0;
  w.mapDisplayFormat = 4;
  w.pointerDirection = 0;
  w.garminDisplayFormat = 0;
  w.foreColour = 0;
  w.backColour = static_cast<std::int32_t>(readStrict(run.records.ozicolor));
  w.proximityDistance = 0;
  w.description = s.incomingdata.text();
  w.fontSize = 10;
  w.fontStyle = 0;
  w.symbolSize = 17;
  return w;
}

}  // namespace

void livePostStage(SaveRun& run) {
  const MainWindowState& s = run.state();
  OziApi& ozi = run.ctx.platform.ozi();
  const std::string& name = run.report.track;
  constexpr std::string_view kOzi = "OziExplorer";  // what the warning names when a call fails
  run.statementOn(kOzi, [&] { ozi.oziDeleteWpByName(name); });
  const std::int32_t track = s.slots.findLast(name);
  run.statementOn(kOzi, [&] {
    ozi.oziCreateTrackPoint(track, 0, degrees(run.report.latitudeDegrees), degrees(run.report.longitudeDegrees), -777.0,
                           -1.0);
  });
  run.statementOn(kOzi, [&] { ozi.oziCreateWP(waypointOf(run, name)); });
  run.statementOn(kOzi, [&] { ozi.oziRefreshMap(); });
  run.statementOn(kOzi, [&] { ozi.oziSaveWPfile(kOziBackupFile); });
}

}  // namespace pinplot
