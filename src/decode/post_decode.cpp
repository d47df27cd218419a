// The end of a classified line. After a decoder has filled the current report: drop a failed
// report, sign the coordinates, run the tracking and record steps in their fixed order and
// decide whether the data files are written. A line that was not decoded ends on a short path
// that keeps compressed APRS reports the program cannot decode.
//
// pinplotAPRScompressed.txt, one captured report a line (CR LF), appended, never read back:
//   /092345z/5L!!<*e7>7P[
//   | `----' ||`----------- compressed position and symbol
//   | |      |`- symbol table "/"
//   | |      `- "z": day-hour-minute time stamp in UTC
//   | `- day, hour, minute
//   `- "/" report with a time stamp
#include "decode/post_decode.h"

#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/decoder_support.h"
#include "mapfiles/mapfiles.h"
#include "platform/sound.h"
#include "tracking/tracking.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kCompressedCaptureFile = "pinplotAPRScompressed.txt";

// A southern latitude or western longitude becomes negative: 45.5 and "S" give -45.5.
void applyHemisphereSigns(Context& ctx) {
  MainWindowState& state = ctx.state;
  ctx.errors.step(kInspectDataLineMarker, [&] {
    if (iequals(state.northsouth.text(), "S")) state.latitude.setText(numberText(readStrict(state.latitude.text()) * -1));
  });
  ctx.errors.step(kInspectDataLineMarker, [&] {
    if (iequals(state.eastwest.text(), "W")) state.longitude.setText(numberText(readStrict(state.longitude.text()) * -1));
  });
}

void runTrackingSteps(Context& ctx) {
  for (void (*procedure)(Context&) : {autoassign, assigncolor, assigntime, makestrings, assigncoords}) {
    ctx.errors.step(kInspectDataLineMarker, [&] { procedure(ctx); });
  }
}

// With "track only moving" on, one "moving" mark lets exactly one report through.
void writeSlottedReport(Context& ctx) {
  MainWindowState& state = ctx.state;
  const bool matched = state.slotmatched == "YES";
  if (state.movingMarked() && matched) {
    savefiles(ctx);
    state.clearMovingMark();
  } else if (state.CheckTrackOnlyMoving.value() == 0 && matched) {
    savefiles(ctx);
  }
}

// "/" + day-hour-minute + "z" + symbol table "/": a compressed report with a time stamp.
bool isTimedCompressedReport(const std::string& report) {
  return istartsWith(report, "/") && iequals(mid(report, 8, 2), "z/");
}

}  // namespace

void runPostDecodePipeline(Context& ctx) {
  if (reportFailed(ctx)) {
    finishUndecodedLine(ctx);
    return;
  }
  applyHemisphereSigns(ctx);
  runTrackingSteps(ctx);
  ctx.errors.step(kInspectDataLineMarker, [&] {
    if (ctx.state.slots.find(ctx.state.callsign.text()) != 0) writeSlottedReport(ctx);
    else ctx.beepIfSoundOn();
  });
}

void finishUndecodedLine(Context& ctx) {
  MainWindowState& state = ctx.state;
  ctx.errors.step(kInspectDataLineMarker, [&] {
    state.dataline.clear();
    state.packetheader.clear();
  });
  ctx.errors.step(kInspectDataLineMarker, [&] {
    if (!isTimedCompressedReport(state.rawreport)) return;
    ctx.dir.appendLines(kCompressedCaptureFile, {std::string(withoutLineEnd(state.rawreport))});
    ctx.platform.sound().beep();
  });
  ctx.errors.step(kInspectDataLineMarker, [&] { state.rawreport.clear(); });
}

}  // namespace pinplot
