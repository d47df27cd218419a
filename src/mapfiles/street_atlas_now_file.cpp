// Street Atlas "now" file pinplotSA5now.txt: the newest Street Atlas record first, then the
// earlier lines of the other stations (the station is the third field, compared whole, letter
// case ignored: N0CALL's report keeps N0CALL-9's line), so it converges on one line per station.
// No header, CR LF.
//
//   45.51, -122.5, N0CALL, 12, 1, 2        <- the report just written
//   45.2, -122.9, W7XYZ-9, 12, 1, 1        <- earlier lines of other stations, in their order
//   44.9, -123.1, K7ABC, 12, 1, 3
//
// pinplotSA5now.tmp holds the version it replaced until the next report. A map program may read
// the file at any moment, so it is replaced in one rename and never missing or half-written.
#include "mapfiles/data_file.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

void streetAtlasNowStage(SaveRun& run) {
  MainWindowState& s = run.state();
  // Capture-all mode comes here without the file stage; the check mark shows the files are made.
  run.statement([&] { s.menucreatestreetatlasfiles.setChecked(true); });
  run.status("Saving Files - Street Atlas NOW");
  rewriteStationNowFile(run, "pinplotSA5now.txt", "pinplotSA5now.tmp", run.records.sa5string, run.report.station);
}

}  // namespace pinplot
