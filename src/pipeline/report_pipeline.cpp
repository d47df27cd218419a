// pinplotAPRScompressed.txt, one captured report a line (CR LF), appended, never read back:
//   /092345z/5L!!<*e7>7P[
//   | `----' ||`----------- compressed position and symbol
//   | |      |`- symbol table "/"
//   | |      `- "z": day-hour-minute time stamp in UTC
//   | `- day, hour, minute
//   `- "/" report with a time stamp
#include "pipeline/report_pipeline.h"

#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "pipeline/show_report.h"
#include "platform/sound.h"
#include "tracking/tracking.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kCompressedCaptureFile = "pinplotAPRScompressed.txt";

template <class Work>
void step(Context& ctx, Work&& work) {
  ctx.errors.step(kInspectDataLineMarker, std::forward<Work>(work));
}

// The data files of a report; then, capturing all stations, the next slot in turn is freed for
// the next new station.
void savefilesAndRotate(Context& ctx, const Report& report, const OutputRecords& records) {
  savefiles(ctx, report, records);
  if (ctx.state.captureallON.checked()) captureallcallsigns(ctx);
}

// With "track only moving" on, one "moving" mark lets exactly one report through.
void writeSlottedReport(Context& ctx, const Report& report, const OutputRecords& records) {
  MainWindowState& state = ctx.state;
  const bool matched = report.slot != 0;
  if (state.movingMarked() && matched) {
    savefilesAndRotate(ctx, report, records);
    state.clearMovingMark();
  } else if (state.CheckTrackOnlyMoving.value() == 0 && matched) {
    savefilesAndRotate(ctx, report, records);
  }
}

// "/" + day-hour-minute + "z" + symbol table "/": a compressed report with a time stamp.
bool isTimedCompressedReport(const std::string& report) {
  return istartsWith(report, "/") && iequals(mid(report, 8, 2), "z/");
}

}  // namespace

void runPostDecodePipeline(Context& ctx, Report& report) {
  if (report.failed) {
    finishUndecodedLine(ctx, report);
    return;
  }
  showSignedPosition(ctx, report);
  OutputRecords records;
  step(ctx, [&] { autoassign(ctx, report); });
  step(ctx, [&] { report.heldSlot = findHeldSlot(ctx, report); });
  step(ctx, [&] { assigncolor(ctx, report); });
  step(ctx, [&] { assigntime(ctx, report); });
  step(ctx, [&] { records = makestrings(ctx, report); });
  step(ctx, [&] { assigncoords(ctx, report); });
  step(ctx, [&] {
    if (report.heldSlot != 0) writeSlottedReport(ctx, report, records);
    else ctx.beepIfSoundOn();
  });
  // Last, so the status line still names the emergency once the report is done.
  step(ctx, [&] { noteEmergency(ctx, report); });
}

void finishUndecodedLine(Context& ctx, Report& report) {
  report.station.clear();
  report.track.clear();
  step(ctx, [&] {
    if (!isTimedCompressedReport(report.input)) return;
    ctx.dir.appendLines(kCompressedCaptureFile, {std::string(withoutLineEnd(report.input))});
    ctx.platform.sound().beep();
  });
}

}  // namespace pinplot
