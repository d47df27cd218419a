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
// A file belongs to its slot's station while that callsign appears in its first five lines: the
// first report of another station in the slot finds it missing, deletes the file and starts anew.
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

// Read line by line: a line naming the station keeps the file; an empty line, or the fifth line
// without it, condemns it; the file's end keeps it.
bool belongsToAnotherStation(const std::vector<std::string>& leadingLines, const std::string& station) {
  for (std::size_t i = 0; i < leadingLines.size(); ++i) {
    if (icontains(leadingLines[i], station)) return false;
    if (i + 1 >= kOwnerLines || leadingLines[i].empty()) return true;
  }
  return false;
}

}  // namespace

std::string pltRecord(const RecordPieces& p) {
  return p.latitude + ", " + p.longitude + ",0,   -777,, ," + p.reporttime;
}

void trackFileStage(SaveRun& run) {
  const MainWindowState& s = run.state();
  const WorkDir& dir = run.dir();
  const std::string station = s.callsign.text();
  const int slot = s.slots.find(station);
  if (slot == 0) {
    // The writer is only called for a station in a slot; without one there is no file to name.
    run.statement([] { throw PinplotError(kBadFileName); });
    return;
  }
  const std::string name = "pinplotID" + std::to_string(slot) + ".plt";
  bool stale = false;
  run.statement([&] {
    const auto leading = readLeadingLines(dir, name, kOwnerLines);
    stale = leading && belongsToAnotherStation(*leading, station);
  });
  if (stale) run.statement([&] { dir.remove(name); });
  AppendFile plt(dir, name);
  const std::string header = trackHeader(s.ozicolor, station);
  appendStatements(run, plt, &header, {&s.pltstring.text()});
}

}  // namespace pinplot
