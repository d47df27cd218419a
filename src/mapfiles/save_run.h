// One call of the data file writer: the report's gates, and the statement guard that every stage
// uses. Every statement runs on its own: a failure appends an error record under the writer's
// marker and the writer goes on with the next statement.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/procedure_markers.h"
#include "decode/report.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/records.h"
#include "window/context.h"

namespace pinplot {

struct SaveRun {
  Context& ctx;
  const Report& report;
  const OutputRecords& records;
  bool captureAll = false;
  bool duplicate = false;  // the report equals the last saved line
  bool failed = false;     // a statement of this run failed
  std::string failedFile;  // the first data file a statement failed on
  int trackRecordSlot = 0;        // the slot whose track file got the report's record; 0: none did
  bool trackFileStarted = false;  // that track file was started anew for it

  template <class Work>
  bool statement(Work&& work) {
    const bool done = ctx.errors.step(kSaveFilesMarker, std::forward<Work>(work));
    failed = failed || !done;
    return done;
  }
  // A statement on one data file: a failure also names the file for the closing warning.
  template <class Work>
  bool statementOn(std::string_view file, Work&& work) {
    const bool done = statement(std::forward<Work>(work));
    if (!done && failedFile.empty()) failedFile = file;
    return done;
  }
  // Shows a stage's status text and lets pending events run (so the status line repaints).
  void status(std::string_view text);

  MainWindowState& state() { return ctx.state; }
  // What the writer has learnt of its history files, kept between reports.
  MapFileCache& cache() { return ctx.memos.of<MapFileCache>(); }
  const WorkDir& dir() const { return ctx.dir; }
};

}  // namespace pinplot
