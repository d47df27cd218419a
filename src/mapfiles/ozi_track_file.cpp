// OziExplorer track files pinplotID1.plt to pinplotID8.plt, one per slot (slot A is ID1). A new
// file starts with six header lines; line 5 names the colour and the station the file was
// started for. Every further line is one track point. Lines end with CR LF.
//
//   OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT
//   WGS 84
//   Altitude is in Feet
//   Reserved 3
//   0,2,16711680,N0CALL              ,0,0,2,8421376
//       |        |     `- fourteen blanks, then fixed fields
//       |        `- callsign of the station
//       `- ozicolor
//   50
//   45.5, -122.676583333333,0,   -777,, ,14:30
//   |     |                 | |       |  `- reporttime
//   |     |                 | |       `- empty field, then a blank field
//   |     |                 | `- three blanks and the altitude -777
//   |     |                 `- fixed 0, no blank before it
//   |     `- longitude
//   `- latitude
//
// A file belongs to its slot's station while the callsign field of its fifth line is that
// station, compared whole with letter case ignored (N0CALL does not own N0CALL-9's file): the
// first report of another station in the slot deletes the file and starts anew.
#include "common/comma_fields.h"
#include "common/error.h"
#include "common/text.h"
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

namespace {

constexpr std::size_t kOwnerLines = 5;

std::string trackHeader(const std::string& ozicolor, const std::string& station) {
  return "OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT\r\n"
         "WGS 84\r\n"
         "Altitude is in Feet\r\n"
         "Reserved 3\r\n"
         "0,2," + ozicolor + "," + station + "              ,0,0,2,8421376\r\n"
         "50";
}

constexpr std::size_t kCallsignField = 4;  // of the fifth line

// An empty line among the header's first lines condemns the file; a file cut short before its
// fifth line is left as it is.
bool belongsToAnotherStation(const std::vector<std::string>& leadingLines, const std::string& station) {
  for (std::size_t i = 0; i < leadingLines.size() && i + 1 < kOwnerLines; ++i) {
    if (leadingLines[i].empty()) return true;
  }
  if (leadingLines.size() < kOwnerLines) return false;
  return !iequals(fieldAt(readCommaFields(leadingLines[kOwnerLines - 1]), kCallsignField), station);
}

}  // namespace

std::string pltRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ",0,   -777,, ," + p.reporttime;
}

void trackFileStage(SaveRun& run) {
  const MainWindowState& s = run.state();
  const WorkDir& dir = run.dir();
  const std::string& station = run.report.station;
  const int slot = s.slots.find(station);
  if (slot == 0) {
    // The writer is only called for a station in a slot; without one there is no file to name.
    run.statement([] { throw PinplotError(kBadFileName); });
    return;
  }
  const std::string name = "pinplotID" + std::to_string(slot) + ".plt";
  bool stale = false;
  run.statementOn(name, [&] {
    const auto leading = readLeadingLines(dir, name, kOwnerLines);
    stale = leading && belongsToAnotherStation(*leading, commaFieldSafe(station));
  });
  if (stale) run.statementOn(name, [&] { dir.remove(name); });
  AppendFile plt(dir, name);
  const std::string header = trackHeader(run.records.ozicolor, commaFieldSafe(station));
  appendStatements(run, plt, &header, {&run.records.pltstring});
  if (plt.written().ends_with(run.records.pltstring + std::string(kLineEnd))) run.trackRecordSlot = slot;
  run.trackFileStarted = !plt.existedBeforeOpen();
}

}  // namespace pinplot
