// MapTech Terrain Navigator files. pinplot.txf holds track points, pinplot.rxf route points and
// pinplot.mxf markers; pinplothistory.mxf and pinplothistory.rxf keep every marker and route point
// after the archive export has moved the first three away. All are appended to, have no header,
// and hold one record per line ended by CR LF. Quoted pieces are written as they are, nothing
// escaped.
//
// pinplot.txf (track point):
//   45.5, -122.676583333333, "N0CALL", ff0000
//   |     |                  |         `- slotcolorcode (MapTech colour, hex)
//   |     |                  `- trackname, quoted (the callsign, in both modes)
//   |     `- longitude, signed decimal degrees as decoded
//   `- latitude
//
// pinplot.rxf, pinplothistory.rxf (route point):
//   45.5, -122.676583333333, "A:14:30", "12/15/2026 14:30", "", "RT:N0CALL", 800000, ff0000, 40
//   lat   lon                |          |                   |   |            |       |       `- slotmarkercode
//                            |          |                   |   |            |       `- slotcolorcode
//                            |          |                   |   |            `- fixed
//                            |          |                   |   `- "RT:" and trackname
//                            |          |                   `- empty, quoted
//                            |          `- short date and hh:mm of processing
//                            `- point name: slot letter ":" hh:mm; tactical mode: label "@" hh:mm
//
// pinplot.mxf, pinplothistory.mxf (marker), also the duplicate check's comparison record:
//   45.5, -122.676583333333, "Rescue 1@14:30", "12/15/2026 14:30", "RT:N0CALL", ff0000, 40
//   lat   lon                point name         date-time stamp    route         colour  marker
#include "mapfiles/data_file.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

std::string txfRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ", " + quoted(p.trackname) + ", " + p.slotcolorcode;
}

std::string rxfRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ", " + quoted(maptechPointName(p)) + ", " + quoted(p.dateTimeStamp) +
         ", " + quoted("") + ", " + quoted("RT:" + p.trackname) + ", " + "800000" + ", " + p.slotcolorcode +
         ", " + p.slotmarkercode;
}

std::string mxfRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ", " + quoted(maptechPointName(p)) + ", " + quoted(p.dateTimeStamp) +
         ", " + quoted("RT:" + p.trackname) + ", " + p.slotcolorcode + ", " + p.slotmarkercode;
}

void maptechStage(SaveRun& run) {
  run.status("Saving Files - MapTech");
  const WorkDir& dir = run.dir();
  AppendFile txf(dir, "pinplot.txf");
  AppendFile rxf(dir, "pinplot.rxf");
  AppendFile mxf(dir, "pinplot.mxf", AppendFile::Stamped::Yes);
  AppendFile historyMxf(dir, "pinplothistory.mxf");
  AppendFile historyRxf(dir, "pinplothistory.rxf");
  struct Entry {
    AppendFile& file;
    const std::string& record;
  };
  const OutputRecords& r = run.records;
  const Entry entries[] = {{txf, r.txfstring},
                           {rxf, r.rxfstring},
                           {mxf, r.mxfstring},
                           {historyMxf, r.mxfstring},
                           {historyRxf, r.rxfstring}};
  for (const Entry& e : entries) run.statementOn(e.file.name(), [&] { e.file.open(); });
  for (const Entry& e : entries) run.statementOn(e.file.name(), [&] { e.file.writeLine(e.record); });
  for (const Entry& e : entries) run.statementOn(e.file.name(), [&] { e.file.close(); });
  run.cache().appendedLines(mxf.name(), mxf.openedStamp(), mxf.closedStamp(), mxf.written());
}

}  // namespace pinplot
