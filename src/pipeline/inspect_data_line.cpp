/*
 * Takes one received line through a fixed series of repairs, finds and shows its station, and
 * passes the report to the dispatch. A header that arrives alone ends its call early and waits in
 * the window state's heldheader, where the next line that is not itself a header picks it up, so
 * lines must come in the order received. The stages run through step under one error marker, and
 * each builds on the one before: showStation reads the repaired report.line, and tidyStation the
 * station it set.
 */
#include "pipeline/inspect_data_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/line_classifier.h"
#include "pipeline/report_dispatch.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/sound.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr int kCallsignWidth = 1815;  // twips

template <class Work>
auto step(Context& ctx, Work&& work) {
  return ctx.errors.step(kInspectDataLineMarker, std::forward<Work>(work));
}

// A header on a line of its own is held for the payload line that follows; returns whether the
// line was one.
bool holdHeaderLine(MainWindowState& s, const std::string& line) {
  std::string header = headerLine(line);
  if (header.empty()) return false;
  // A second header before any payload replaces the first.
  s.heldheader = std::move(header);
  return true;
}

void joinPayloadLine(MainWindowState& s, std::string& line) {
  if (s.heldheader.empty()) return;
  line = joinedToHeldHeader(s.heldheader, std::move(line));
  // Cleared so the header serves one payload line and not the ones after it.
  s.heldheader.clear();
}

void setStation(Context& ctx, Report& report, const std::string& station, std::string_view message) {
  MainWindowState& s = ctx.state;
  s.callsign.setText(station);
  report.station = s.callsign.text();
  s.PGMmessage.setText(message);
}

void openReplyWindow(Context& ctx, const std::vector<std::string>& fields) {
  MainWindowState& s = ctx.state;
  s.Form5Message.setCaption(generalDateTime(ctx.platform.clock().now().local) + " Message from " +
                            fieldAt(fields, 2) + ": " + fieldAt(fields, 3));
  s.Form5Message.setVisible(true);
}

void showGpwmsMessage(Context& ctx, Report& report, const StationFound& found) {
  MainWindowState& s = ctx.state;
  s.miclabel.setVisible(true);
  s.miclabel.setCaption("GPWMS Message");
  s.miclabel.setBackColor(0x00FF00);
  s.callsign.setWidth(kCallsignWidth);
  setStation(ctx, report, found.station, "STATION ID MARKER FOUND (GPWMS)");
  ctx.beepIfSoundOn();
  openReplyWindow(ctx, found.fields);
}

// Shows the station found; returns false when the line has none and is ignored.
bool showStation(Context& ctx, Report& report) {
  const StationFound found = findStation(report.line);
  // An error is logged but does not end the line; the marker alone decides whether it goes on.
  if (found.error != 0) ctx.errors.append(PinplotError(found.error), kInspectDataLineMarker);
  switch (found.marker) {
    case StationMarker::None: return false;
    // Returns at once, since showGpwmsMessage has already called beepIfSoundOn and the call after
    // the switch would repeat it.
    case StationMarker::Gpwms: showGpwmsMessage(ctx, report, found); return true;
    case StationMarker::Source:
      ctx.state.callsign.setWidth(kCallsignWidth);
      setStation(ctx, report, found.station, "STATION ID MARKER FOUND");
      break;
    case StationMarker::Gpwgt:
      ctx.state.callsign.setWidth(kCallsignWidth);
      setStation(ctx, report, found.station, "STATION ID MARKER FOUND (GPWGT)");
      break;
    case StationMarker::Gpwpl: setStation(ctx, report, found.station, "STATION ID MARKER FOUND (GPWPL)"); break;
  }
  ctx.beepIfSoundOn();
  return true;
}

void tidyStation(Context& ctx, Report& report) {
  report.track = trackName(report.station);
  // A carriage return left at the end of the name is signalled by a beep that does not go through
  // beepIfSoundOn.
  if (!report.track.empty() && report.track.back() == '\r') ctx.platform.sound().beep();
}

}  // namespace

Report inspectdataline(Context& ctx, std::string line, LineSource source) {
  MainWindowState& s = ctx.state;
  Report report{.source = source};
  // Whatever the report changes in the units is told once, when it is done.
  const Units::Batch batch(unitsOf(ctx));
  step(ctx, [&] { s.PGMmessage.setText("InspectingDataLine"); });
  step(ctx, [&] { repairUiHeader(line); });
  step(ctx, [&] { removeTimeStamp(line); });
  // Stays false if the step does not finish, and the line then goes on as a payload.
  bool held = false;
  step(ctx, [&] { held = holdHeaderLine(s, line); });
  if (held) return report;
  step(ctx, [&] { joinPayloadLine(s, line); });
  step(ctx, [&] {
    // A lone carriage return is not shown, so the previous line stays in view.
    if (line != "\r") s.incomingdata.setText(line);
  });
  ctx.platform.pump().yield();
  step(ctx, [&] { joinHeaderSplitByCr(line); });
  step(ctx, [&] {
    // The unwrapped line is cut short; a message inside needs the whole of it.
    if (charAt(line, payloadStart(line)) == '}') report.outerLine = line;
    unwrapThirdParty(line);
  });
  // From here on line has been moved from, and the steps below read report.line.
  report.line = std::move(line);
  bool found = false;
  step(ctx, [&] { found = showStation(ctx, report); });
  // Without a station the track stays empty, which tells the caller that the line held no report.
  if (!found) return report;
  step(ctx, [&] { tidyStation(ctx, report); });
  step(ctx, [&] { dispatchReport(ctx, report); });
  return report;
}

}  // namespace pinplot
