// Street Atlas history file pinplotSA5.txt: one line per report, appended, no header, CR LF.
//
//   45.5, -122.676583333333, N0CALL, 12, 1, 2
//   |     |                  |       |   |  `- Street Atlas colour code of the slot
//   |     |                  |       |   `- fixed 1
//   |     |                  |       `- Street Atlas symbol code of the slot
//   |     |                  `- trackname (the slot label in tactical mode), not quoted
//   |     `- longitude
//   `- latitude
//
// The same record heads pinplotSA5now.txt, and is the comparison record of the duplicate check in
// capture-all mode.
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

std::string sa5Record(const RecordPieces& p) {
  const std::string& name = p.tactical ? p.label : p.trackname;
  return p.latitude + ", " + p.longitude + ", " + name + ", " + p.row->streetAtlasSymbol + ", 1, " +
         p.row->streetAtlasColour;
}

void streetAtlasFileStage(SaveRun& run) {
  run.status("Saving Files - Street Atlas");
  AppendFile sa5(run.dir(), "pinplotSA5.txt");
  appendStatements(run, sa5, nullptr, {&run.records.sa5string});
}

}  // namespace pinplot
