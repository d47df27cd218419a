// The pieces every output record is built from, and the builders of the records, one per map
// format. Each builder lives in the file of its format, beside the writer of that format's files.
#pragma once

#include <string>

namespace pinplot {

class MainWindowState;

// What the records carry for one slot.
struct SlotRow {
  const char* letter;           // "A".."H"; "" when no tracked slot matched
  int number;                   // 1..8; 0 when no tracked slot matched
  const char* ozicolor;         // OziExplorer colour, decimal, red in the lowest byte
  const char* streetAtlasSymbol;
  const char* streetAtlasColour;
  const char* spotfiresOffset;
};

// The row of slot `slot` (1..8), else the no-slot row.
const SlotRow& slotRowOf(int slot);

// The slot's label: its tactical name, or "Tac" and the slot letter when that name is empty.
// Slot 0 (no slot) has the label "Tac".
std::string slotLabel(const MainWindowState& state, int slotNumber);

struct RecordPieces {
  std::string latitude;   // signed decimal degrees, as the field holds them
  std::string longitude;
  std::string trackname;
  std::string packetheader;     // the station
  std::string slotcolorcode;    // the matched slot's colour code (slotColourCode)
  std::string slotmarkercode;
  const SlotRow* row = nullptr;
  std::string label;       // slot label
  bool tactical = false;   // name points by the slot label instead of the letter or callsign
  std::string dateTimeStamp;   // "12/15/2026 14:30"
  std::string compactStamp;    // "12/15/2026 1430"
  std::string compactTime;     // "1430"
  std::string reporttime;      // "14:30"
  std::string spotfiresStamp;  // "12/15/2026 14:30:05.000"
};

// MapTech point name: "A:14:30", or in tactical mode the label, "@" and the time.
std::string maptechPointName(const RecordPieces& p);

std::string txfRecord(const RecordPieces& p);
std::string rxfRecord(const RecordPieces& p);
std::string mxfRecord(const RecordPieces& p);
std::string wptRecord(const RecordPieces& p);
std::string pltRecord(const RecordPieces& p);
std::string sa5Record(const RecordPieces& p);
std::string ngtopoRecord(const RecordPieces& p);
std::string ngtopoNowCallRecord(const RecordPieces& p);
// Throws PinplotError 13 when the latitude or longitude is not a number.
std::string oltRecord(const RecordPieces& p);
// Whether the position, rounded as the SPOTFIRES line carries it, lies inside the Oregon bounds
// (points on a bound are inside). Throws PinplotError 13 when it is not a number.
bool insideOregon(const RecordPieces& p);
// Throws the PinplotError 13 that oltRecord and insideOregon throw for such a position.
void checkPositionIsNumber(const RecordPieces& p);

// The records of one report, as makestrings builds them for the data file writer. The first six
// are also shown in their (hidden) fields of the same names.
struct OutputRecords {
  std::string txfstring;
  std::string rxfstring;
  std::string mxfstring;
  std::string wptstring;
  std::string pltstring;
  std::string sa5string;
  std::string ngtopostring;
  std::string ngtoponowcallstring;
  std::string oltstring;  // "outoforegon" for a position outside the SPOTFIRES area
  std::string ozicolor;   // the slot's OziExplorer colour
  std::string reporttime; // hh:mm of the report's processing
};

// The text quoted: a double quote, the text unchanged (nothing is escaped), a double quote.
std::string quoted(const std::string& text);

}  // namespace pinplot
