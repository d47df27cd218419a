// TOPO! "now" file pinplotNGTOPOnow.txt: at most eight lines, the latest TOPO! waypoint line of
// each slot, in slot order A to H; no header, CR LF. Same layout as pinplotNGTOPO.txt:
//
//   45.5, -122.676583333333, A-1430, 12/15/2026 1430, N0CALL       <- slot A (", A-")
//   45.1, -122.9, Rescue 2-1428, 12/15/2026 1428, W7XYZ            <- slot B by its label
//   44.9, -123.1, C-1425, 12/15/2026 1425, K7ABC                   <- slot C
//
// A line belongs to the first slot, A to H, whose letter or label (tactical name, or "Tac" and
// the letter when that is empty) opens its third field, followed by "-", letter case ignored. A later line
// of a slot replaces the earlier one; a line of no slot is dropped with a beep, an empty line
// silently. A map program may read the file at any moment, so it is replaced in one rename.
#include <array>
#include <optional>

#include "common/comma_fields.h"
#include "common/text.h"
#include "mapfiles/data_file.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"
#include "platform/sound.h"

namespace pinplot {

namespace {

constexpr const char* kTopoNowFile = "pinplotNGTOPOnow.txt";

// The slot a TOPO! line belongs to, 0 for none.
int topoSlotOf(const MainWindowState& s, const std::string& line) {
  const std::string point = fieldAt(readCommaFields(line), 3);
  for (int n = 1; n <= kSlotCount; ++n) {
    if (istartsWith(point, std::string(1, slotLetter(n)) + "-") || istartsWith(point, slotLabel(s, n) + "-")) return n;
  }
  return 0;
}

}  // namespace

void topoNowFileStep(SaveRun& run) {
  const MainWindowState& s = run.state();
  const WorkDir& dir = run.dir();
  std::vector<std::string> lines;
  run.statementOn(kTopoNowFile, [&] { lines = splitLines(dir.readIfExists(kTopoNowFile).value_or("")); });
  lines.push_back(run.records.ngtopostring);  // last, so it is the line kept for its slot
  std::array<std::optional<std::string>, kSlotCount + 1> kept;
  for (std::string& line : lines) {
    const int slot = topoSlotOf(s, line);
    if (slot != 0) kept[static_cast<std::size_t>(slot)] = std::move(line);
    else if (!line.empty()) run.statement([&] { run.ctx.platform.sound().beep(); });
  }
  std::vector<std::string> ordered;
  for (auto& line : kept) {
    if (line) ordered.push_back(std::move(*line));
  }
  run.statementOn(kTopoNowFile, [&] { dir.replaceAtomically(kTopoNowFile, joinLines(ordered)); });
}

}  // namespace pinplot
