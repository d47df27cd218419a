// TOPO! callsign-now file pinplotNGTOPOnowCall.txt: the newest callsign-now line first, then the
// earlier lines of the other stations (the station is the third field, compared whole, letter
// case ignored: N0CALL's report keeps N0CALL-9's line). No header, CR LF.
//
//   45.5, -122.676583333333, N0CALL, 12/15/2026 1430, A-1430
//   |     |                  |       |                `- slot letter "-" hhmm (letter in both modes)
//   |     |                  |       `- compact stamp: short date, blank, hhmm
//   |     |                  `- packetheader: the station
//   |     `- longitude
//   `- latitude
//
// pinplotNGTOPOnowCall.tmp holds the version it replaced until the next report; the file itself
// is replaced in one rename, never missing or half-written.
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

std::string ngtopoNowCallRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ", " + p.packetheader + ", " + p.compactStamp + ", " + p.row->letter +
         "-" + p.compactTime;
}

void topoCallsignNowStage(SaveRun& run) {
  run.status("Saving Files - Nat.Geo.TOPO! NowCall");
  rewriteStationNowFile(run, "pinplotNGTOPOnowCall.txt", "pinplotNGTOPOnowCall.tmp", run.records.ngtoponowcallstring,
                        run.report.station);
}

}  // namespace pinplot
