// The output record builder: turns a report into one record for each map format (txfstring,
// rxfstring, mxfstring, wptstring, pltstring, sa5string, ngtopostring, ngtoponowcallstring,
// oltstring) with its ozicolor and reporttime. It writes no file; the layout of each record is
// shown at the top of its format's file.
#include <cstdio>

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "mapfiles/records.h"
#include "platform/clock.h"
#include "window/context.h"

namespace pinplot {

namespace {

// By slot number: letter, number, ozicolor, Street Atlas symbol and colour, SPOTFIRES offset.
constexpr SlotRow kSlotRows[kSlotCount] = {
    {"A", 1, "16711680", "12", "2", "-200"},  // blue
    {"B", 2, "255", "12", "1", "-400"},       // red
    {"C", 3, "32768", "12", "3", "200"},      // green
    {"D", 4, "8388736", "12", "4", "400"},    // purple
    {"E", 5, "65535", "16", "0", "-600"},     // black; yellow in OziExplorer
    {"F", 6, "65535", "46", "0", "-800"},     // navy
    {"G", 7, "65535", "47", "0", "600"},      // maroon
    {"H", 8, "65535", "14", "0", "800"},      // magenta
};
constexpr SlotRow kNoSlotRow{"", 0, "0", "12", "0", "0"};

std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

void formTimePieces(const LocalTime& t, RecordPieces& p) {
  const std::string hh = twoDigits(t.hour);
  const std::string mm = twoDigits(t.minute);
  const std::string date = shortDate(t);
  p.reporttime = hh + ":" + mm;
  p.compactTime = hh + mm;
  p.dateTimeStamp = date + " " + p.reporttime;
  p.compactStamp = date + " " + p.compactTime;
  char spotfires[48];
  std::snprintf(spotfires, sizeof spotfires, "%02d/%02d/%04d %02d:%02d:%02d.000", t.month, t.day, t.year, t.hour,
                t.minute, t.second);
  p.spotfiresStamp = spotfires;
}

// The MapTech marker code of a matched slot.
constexpr const char* kSlotMarkerCode = "40";

RecordPieces piecesOf(const Report& report) {
  RecordPieces p;
  p.latitude = report.latitude;
  p.longitude = report.longitude;
  p.trackname = commaFieldSafe(report.track);
  p.packetheader = commaFieldSafe(report.track);
  if (report.slot != 0) {
    p.slotcolorcode = slotColourCode(report.slot);
    p.slotmarkercode = kSlotMarkerCode;
  }
  p.row = &kNoSlotRow;
  return p;
}

struct RecordStep {
  std::string (*build)(const RecordPieces&);
  std::string OutputRecords::*record;
  Field MainWindowState::*shownIn;  // nullptr: no field of its own
};

// The records in the order they are built; each is one guarded step.
const RecordStep kRecordSteps[] = {
    {txfRecord, &OutputRecords::txfstring, &MainWindowState::txfstring},
    {rxfRecord, &OutputRecords::rxfstring, &MainWindowState::rxfstring},
    {mxfRecord, &OutputRecords::mxfstring, &MainWindowState::mxfstring},
    {wptRecord, &OutputRecords::wptstring, &MainWindowState::wptstring},
    {pltRecord, &OutputRecords::pltstring, &MainWindowState::pltstring},
    {sa5Record, &OutputRecords::sa5string, &MainWindowState::sa5string},
    {ngtopoRecord, &OutputRecords::ngtopostring, nullptr},
    {ngtopoNowCallRecord, &OutputRecords::ngtoponowcallstring, nullptr},
    {oltRecord, &OutputRecords::oltstring, nullptr},
};

}  // namespace

const SlotRow& slotRowOf(int slot) { return slot >= 1 && slot <= kSlotCount ? kSlotRows[slot - 1] : kNoSlotRow; }

std::string slotLabel(const MainWindowState& state, int slotNumber) {
  if (slotNumber < 1 || slotNumber > kSlotCount) return "Tac";
  const std::string& name = state.slots[slotNumber].Teamname.text();
  return name.empty() ? "Tac" + std::string(1, slotLetter(slotNumber)) : name;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string maptechPointName(const RecordPieces& p) {
  return p.tactical ? p.label + "@" + p.reporttime : std::string(p.row->letter) + ":" + p.reporttime;
}

OutputRecords makestrings(Context& ctx, const Report& report) {
  MainWindowState& s = ctx.state;
  OutputRecords records;
  auto step = [&ctx](auto&& work) { return ctx.errors.step(kMakeStringsMarker, work); };
  if (report.slot == 0) {
    // Only a matched report is saved, so the records of this one are not built. Building them
    // fails only on a position that is not a number, in the SPOTFIRES record and in the Oregon
    // test: those two failures are still recorded (the second check fails exactly when the first
    // did). A position the pipeline holds as numbers reads as numbers: nothing to check.
    if (report.latitudeDegrees && report.longitudeDegrees) return records;
    const RecordPieces p = piecesOf(report);
    if (!step([&] { checkPositionIsNumber(p); })) step([&] { checkPositionIsNumber(p); });
    return records;
  }
  RecordPieces p = piecesOf(report);
  step([&] {
    formTimePieces(ctx.platform.clock().now().local, p);
    records.reporttime = p.reporttime;
  });
  step([&] {
    p.row = &slotRowOf(report.slot);
    records.ozicolor = p.row->ozicolor;
    p.label = commaFieldSafe(slotLabel(s, p.row->number));
  });
  step([&] { p.tactical = s.CheckMapTacticalNames.enabled() && s.CheckMapTacticalNames.value() == 1; });
  for (const RecordStep& record : kRecordSteps) {
    step([&] {
      std::string& built = records.*record.record;
      built = record.build(p);
      if (record.shownIn != nullptr) (s.*record.shownIn).setText(built);
    });
  }
  // A position that cannot be tested counts as outside.
  bool inside = false;
  step([&] { inside = insideOregon(p); });
  if (!inside) records.oltstring = "outoforegon";
  return records;
}

}  // namespace pinplot
