// National Geographic TOPO! waypoint file pinplotNGTOPO.txt: one line per report, appended, no
// header, CR LF; five fields separated by ", ": latitude, longitude, waypoint name, date and time,
// comment.
//
//   45.5, -122.676583333333, A-1430, 12/15/2026 1430, N0CALL
//   |     |                  |       |                `- packetheader: the station
//   |     |                  |       `- compact stamp: short date, blank, hhmm
//   |     |                  `- waypoint name: slot letter (label in tactical mode) "-" hhmm
//   |     `- longitude
//   `- latitude
//
// TOPO! refuses two waypoints of one name, so a report whose record contains the name (third
// comma-separated piece, blanks trimmed) of any line already in the file is not appended: at most
// one waypoint per slot and minute. The names are kept learnt between reports (see
// map_file_cache.h), so the test costs the same however long the file is.
#include "common/text.h"
#include "mapfiles/data_file.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

namespace {

constexpr const char* kTopoFile = "pinplotNGTOPO.txt";

bool waypointNameTaken(SaveRun& run) {
  bool taken = false;
  run.statementOn(kTopoFile, [&] { taken = run.cache().holdsNameWithin(run.dir(), kTopoFile, run.records.ngtopostring).value_or(false); });
  if (taken) {
    run.statement([&] { run.ctx.beepIfSoundOn(); });
    run.statement([&] { run.state().PGMmessage.setText("NGTOPO....DUPLICATE TIMESTAMP WAYPOINT NAME"); });
  }
  return taken;
}

void appendWaypoint(SaveRun& run) {
  AppendFile topo(run.dir(), kTopoFile, AppendFile::Stamped::Yes);
  appendStatements(run, topo, nullptr, {&run.records.ngtopostring});
  run.cache().appendedNames(topo.name(), topo.openedStamp(), topo.closedStamp(), topo.written());
}

}  // namespace

std::string ngtopoRecord(const RecordPieces& p) {
  const std::string& prefix = p.tactical ? p.label : std::string(p.row->letter);
  return p.latitude + ", " + p.longitude + ", " + prefix + "-" + p.compactTime + ", " + p.compactStamp + ", " +
         p.packetheader;
}

void topoStage(SaveRun& run) {
  run.status("Saving Files - NGTOPO");
  if (!waypointNameTaken(run)) appendWaypoint(run);
  topoNowFileStep(run);
}

}  // namespace pinplot
