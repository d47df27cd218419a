/*
 * Finds the decoder that fits a received report and runs it behind the operator's detection
 * switches. dispatchReport looks up the report's type, and decodeByRow checks the switches, shows
 * the indication and decodes. The report then ends undecoded if no type fits, it holds no position
 * or a switch is off. Once its decoder has run it goes to the post-decode pipeline, even when
 * rejected, because the pipeline tests report.failed itself.
 */
#include "pipeline/report_dispatch.h"

#include <string>
#include <string_view>

#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/line_classifier.h"
#include "decode/report_types.h"
#include "pipeline/report_pipeline.h"
#include "pipeline/show_report.h"
#include "window/context.h"

namespace pinplot {

namespace {

bool detectionOn(const MainWindowState& s, Detection detection) {
  switch (detection) {
    case Detection::Always: return true;
    case Detection::MicE: return s.detectmice.value() == 1;
    case Detection::Moving: return s.detectmoving.value() == 1;
    case Detection::Fixed: return s.detectfixed.value() == 1;
    case Detection::Nmea: return s.detectnmea.value() == 1;
    case Detection::Objects: return s.detectobjects.value() == 1;
  }
  return false;
}

void showIndication(MainWindowState& s, std::string_view caption, Colour colour) {
  s.miclabel.setVisible(true);
  s.miclabel.setCaption(caption);
  s.miclabel.setBackColor(colour);
}

// Runs the row's decoder on the report; returns whether it ran.
bool decodeByRow(Context& ctx, const ReportType& type, Report& report, std::string_view payload) {
  MainWindowState& s = ctx.state;
  // With this first switch off the window is left untouched; the second switch below stops the
  // decoder only after the indication is shown.
  if (!detectionOn(s, type.gateBeforeIndication)) return false;
  ctx.errors.step(kInspectDataLineMarker, [&] { showIndication(s, type.caption, type.colour); });
  report.kind = type.kind;
  // Set before the second switch is tested, because finishUndecodedLine reads report.input to
  // recognise a report for the capture file.
  report.input = decoderInput(type, report.line, payload);
  if (type.inputShownBeforeGate) s.rawgpsdata.setText(report.input);
  if (!detectionOn(s, type.gate)) return false;
  if (!type.inputShownBeforeGate) s.rawgpsdata.setText(report.input);
  // rawgpsdata must hold the input by now: on a rejection showDecoded puts the failure mark before
  // whatever that field shows.
  showDecoded(ctx, report, type.decoder(report.input), type.marker);
  if (type.beepAfterDecoder) ctx.beepIfSoundOn();
  return true;
}

}  // namespace

void dispatchReport(Context& ctx, Report& report) {
  const std::string_view payload = midView(report.line, payloadStart(report.line));
  const ReportType* type = reportTypeOf(payload, report.line);
  if (type == nullptr) {
    ctx.errors.step(kInspectDataLineMarker,
                    [&] { showIndication(ctx.state, "Processing not available", 0xC0C0C0); });
  }
  // The order matters: the null test guards both dereferences, and decodeByRow, which changes the
  // window and the report, must come last.
  if (type == nullptr || holdsNoPosition(*type, payload) || !decodeByRow(ctx, *type, report, payload)) {
    finishUndecodedLine(ctx, report);
    return;
  }
  runPostDecodePipeline(ctx, report);
}

}  // namespace pinplot
