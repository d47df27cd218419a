// OziExplorer waypoint file pinplot.wpt, for file mode (live post off). A new file starts with
// four header lines; every further line is one waypoint record. Lines end with CR LF.
//
//   OziExplorer Waypoint File Version 1.1 CREATED BY PINPLOT
//   WGS 84
//   Reserved 2
//   Above lines are created as default by Pinplot
//   -1, 14:30, 45.5, -122.676583333333,  , 3, 1, 0, 0, 16711680, N0CALL @ 12/15/2026 14:30
//   |   |      |     |                   |  |  |  |  |  |         |        `- date-time stamp
//   |   |      |     |                   |  |  |  |  |  |         `- trackname (label in tactical mode)
//   |   |      |     |                   |  |  |  |  |  `- ozicolor (decimal, red in the lowest byte)
//   |   |      |     |                   |  `--`--`--`- fixed 3, 1, 0, 0
//   |   |      |     |                   `- a blank field (comma, two spaces, comma)
//   |   |      |     `- longitude
//   |   |      `- latitude
//   |   `- reporttime, hh:mm of processing
//   `- fixed -1
// No field is quoted.
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

namespace {

const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1 CREATED BY PINPLOT\r\n"
    "WGS 84\r\n"
    "Reserved 2\r\n"
    "Above lines are created as default by Pinplot";

}  // namespace

std::string wptRecord(const RecordPieces& p) {
  const std::string& text = p.tactical ? p.label : p.trackname;
  return "-1, " + p.reporttime + ", " + p.latitude + ", " + p.longitude + ",  , 3, 1, 0, 0, " + p.row->ozicolor +
         ", " + text + " @ " + p.dateTimeStamp;
}

void waypointFileStage(SaveRun& run) {
  run.status("Saving Files - Ozi");
  AppendFile wpt(run.dir(), "pinplot.wpt");
  // In capture-all mode this stage runs for a duplicate too: the file is opened (and headed when
  // new) but gets no record.
  std::vector<const std::string*> records;
  if (!run.duplicate) records.push_back(&run.records.wptstring);
  appendStatements(run, wpt, &kWaypointHeader, records);
}

}  // namespace pinplot
