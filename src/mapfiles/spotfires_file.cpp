// ODF SPOTFIRES file pinplot.olt: one tab-separated line per report inside the Oregon bounds,
// appended, no header, CR LF. Seven fields, a tab (character 9) between each, none at the ends:
//
//   11111111<TAB>12/15/2026 14:30:05.000<TAB>1<TAB>-122.67658<TAB>45.50000<TAB>-200<TAB>CG
//   |             |                          |    |                |             |         `- code
//   |             |                          |    |                |             `- slot's offset
//   |             |                          |    |                `- latitude, five decimals
//   |             |                          |    `- longitude, five decimals
//   |             |                          `- slot number, 0 for none
//   |             `- mm/dd/yyyy hh:mm:ss.000 of processing
//   `- identifier
// With a slot label such as "ENG12/WT" the identifier is the text before the first "/" (ENG12)
// and the code the two characters after it (WT); without "/" they are 11111111 and CG.
//
// Oregon bounds: longitude -124.6 to -116.4 and latitude 42 to 46.23, tested on the rounded
// values, bounds included. A position outside makes the record "outoforegon" and writes nothing.
#include "common/numbers.h"
#include "common/text.h"
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"

namespace pinplot {

namespace {

constexpr int kPlaces = 5;

std::string rounded(const std::string& degrees) { return fixedDecimals(readStrict(degrees), kPlaces); }

}  // namespace

std::string oltRecord(const RecordPieces& p) {
  const std::size_t slash = instrExact(p.label, "/");
  const std::string identifier = slash ? left(p.label, slash - 1) : "11111111";
  const std::string code = slash ? mid(p.label, slash + 1, 2) : "CG";
  const std::string tab = "\t";
  return identifier + tab + p.spotfiresStamp + tab + std::to_string(p.row->number) + tab + rounded(p.longitude) +
         tab + rounded(p.latitude) + tab + p.row->spotfiresOffset + tab + code;
}

void checkPositionIsNumber(const RecordPieces& p) {
  readStrict(p.longitude);
  readStrict(p.latitude);
}

bool insideOregon(const RecordPieces& p) {
  const double longitude = readStrict(rounded(p.longitude));
  const double latitude = readStrict(rounded(p.latitude));
  return !(longitude > -116.4) && !(longitude < -124.6) && !(latitude > 46.23) && !(latitude < 42);
}

void spotfiresStage(SaveRun& run) {
  run.status("Saving Files - SPOTFIRES");
  const std::string& record = run.records.oltstring;
  if (iequals(record, "outoforegon")) return;
  AppendFile olt(run.dir(), "pinplot.olt");
  appendStatements(run, olt, nullptr, {&record});
}

}  // namespace pinplot
