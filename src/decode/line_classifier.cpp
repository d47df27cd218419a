// The line classifier: repairs a received line into the one-line monitor form, finds the
// reporting station and dispatches on the report type.
//
// Monitor form:  SOURCE>DESTINATION[,PATH...]:PAYLOAD<CR>
//   KB7XYZ-9>APRS,WIDE1-1*,WIDE2-1:!4916.45N/12311.12W>
//   `-src--' `----path------------'`- payload -------'
// Variations repaired here:
//   "<UI>" with an extra colon field in the header   N0CALL>APRS,WIDE <UI>:R:!4916.45N/...
//   a time stamp in brackets in or before the header  N0CALL>APRS [12:01:02]:!4916.45N/...
//   a header on a line of its own, payload next line  N0CALL>APRS,WIDE:<CR>  then  !4916.45N/...
//   header and payload split by a CR                  N0CALL>APRS:<CR>!4916.45N/...<CR>
//   3rd-party traffic, unwrapped to its inner packet  W6YX>APRS:}N0CALL>APRS,TCPIP,W6YX*:!49...
// Lines without a header (a bare $GPWPL or $GPWGT sentence) take their station from the sentence.
#include "decode/line_classifier.h"

#include <string>
#include <vector>

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/report_dispatch.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/sound.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr int kCallsignWidth = 1815;  // twips

// "<UI>" lines carry an extra colon-delimited field in the header: cut it out. With no second
// colon there is no such field, and the line stays as it is.
void repairUiHeader(std::string& line) {
  if (!icontains(line, "<UI>")) return;
  const std::size_t c1 = instrExact(line, ":");
  const std::size_t c2 = c1 == 0 ? 0 : instrExact(line, ":", c1 + 1);
  if (c2 == 0) return;
  line = left(line, c1) + mid(line, c2 + 1);
}

// A TNC's time stamp in brackets stands in or before the header; brackets in the payload are
// data (a Mic-E information byte may be "[" or "]").
void removeTimeStamp(std::string& line) {
  const std::size_t b1 = instrExact(line, "[");
  if (b1 == 0) return;
  const std::size_t b2 = instrExact(line, "]", b1 + 1);
  const std::size_t colon = instrExact(line, ":");
  if (b2 == 0 || (colon != 0 && colon < b1)) return;
  line = left(line, b1 - 1) + right(line, line.size() - b2);
}

// A header printed on a line of its own (it ends with a colon and the line end) is held for the
// payload line that follows.
bool holdHeaderLine(MainWindowState& s) {
  const std::string& line = s.dataline;
  if (line.size() < 2 || line[line.size() - 2] != ':') return false;
  s.incomingdata.setTag(left(line, line.size() - 1));
  return true;
}

bool beginsLikeAPayload(const std::string& line) {
  for (const char* start : {"'", "`", "}", "$GPGGA", "$GPRMC", "@", "/", "=", "!"}) {
    if (istartsWith(line, start)) return true;
  }
  return false;
}

void joinPayloadLine(MainWindowState& s) {
  const std::string header = s.incomingdata.tag();
  if (header.empty()) return;
  if (beginsLikeAPayload(s.dataline)) s.dataline = left(header, instrExact(header, ":")) + s.dataline;
  s.incomingdata.setTag("");
}

std::size_t sourceEnd(const std::string& header) { return instrExact(header, ">"); }
bool hasShortSource(const std::string& header) {
  const std::size_t gt = sourceEnd(header);
  return gt >= 2 && gt <= 10;
}

void joinHeaderSplitByCr(MainWindowState& s) {
  std::string& line = s.dataline;
  if (!hasShortSource(s.packetheader) || line.find('\r') == std::string::npos) return;
  const std::size_t start = payloadStart(line);
  if (charAt(line, start) == '\r') line.erase(start - 1, 1);
}

// 3rd-party traffic: the payload after "}" is a whole packet, whose source is the station.
void unwrapThirdParty(MainWindowState& s) {
  if (charAt(s.dataline, payloadStart(s.dataline)) != '}') return;
  const std::size_t at = instrExact(s.dataline, ":}");
  s.dataline = left(mid(s.dataline, at + 2), 99);
  s.packetheader = s.dataline;
}

void setStation(Context& ctx, const std::string& station, const char* message) {
  MainWindowState& s = ctx.state;
  s.callsign.setText(station);
  s.packetheader = s.callsign.text();
  s.PGMmessage.setText(message);
}

// The station of a sentence: field `n`; a sentence with fewer fields gives the empty text
// after its error is recorded.
std::string stationField(Context& ctx, const std::vector<std::string>& fields, std::size_t n) {
  ctx.errors.step(kInspectDataLineMarker, [&] { requireFields(fields, n); });
  return fieldAt(fields, n);
}

void openReplyWindow(Context& ctx, const std::vector<std::string>& fields) {
  MainWindowState& s = ctx.state;
  s.Form5Message.setCaption(generalDateTime(ctx.platform.clock().now().local) + " Message from " +
                            fieldAt(fields, 2) + ": " + fieldAt(fields, 3));
  s.Form5Message.setVisible(true);
}

void stationFromGpwms(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.miclabel.setVisible(true);
  s.miclabel.setCaption("GPWMS Message");
  s.miclabel.setBackColor(0x00FF00);
  const auto fields = readCommaFields(s.dataline);
  s.callsign.setWidth(kCallsignWidth);
  setStation(ctx, stationField(ctx, fields, 10), "STATION ID MARKER FOUND (GPWMS)");
  ctx.beepIfSoundOn();
  openReplyWindow(ctx, fields);
}

// The GPWPL station is the waypoint name, up to its checksum.
std::string waypointName(const std::string& field) {
  const std::size_t star = instrExact(field, "*");
  return star == 0 ? field : left(field, star - 1);
}

// Station-ID steps a to e; returns false when the line has no station and is ignored.
bool findStation(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (hasShortSource(s.packetheader)) {
    s.callsign.setWidth(kCallsignWidth);
    setStation(ctx, left(s.packetheader, sourceEnd(s.packetheader) - 1), "STATION ID MARKER FOUND");
  } else if (icontains(s.dataline, "$GPWGT")) {
    s.callsign.setWidth(kCallsignWidth);
    setStation(ctx, stationField(ctx, sentenceFields(s.dataline, "$GPWGT"), 10),
               "STATION ID MARKER FOUND (GPWGT)");
  } else if (icontains(s.dataline, "$GPWMS TEMPORARY DISABLE")) {
    stationFromGpwms(ctx);
    return true;
  } else if (icontains(s.dataline, "$GPWPL")) {
    setStation(ctx, waypointName(stationField(ctx, sentenceFields(s.dataline, "$GPWPL"), 6)),
               "STATION ID MARKER FOUND (GPWPL)");
  } else {
    return false;
  }
  ctx.beepIfSoundOn();
  return true;
}

void tidyStation(Context& ctx) {
  std::string& header = ctx.state.packetheader;
  if (!header.empty() && header[0] == ',') header.erase(0, 1);
  if (!header.empty() && header.back() == '\r') ctx.platform.sound().beep();
}

}  // namespace

void inspectdataline(Context& ctx) {
  MainWindowState& s = ctx.state;
  auto step = [&ctx](auto&& work) { return ctx.errors.step(kInspectDataLineMarker, work); };
  step([&] { s.PGMmessage.setText("InspectingDataLine"); });
  step([&] { repairUiHeader(s.dataline); });
  step([&] { removeTimeStamp(s.dataline); });
  bool held = false;
  step([&] { held = holdHeaderLine(s); });
  if (held) return;
  step([&] { joinPayloadLine(s); });
  step([&] {
    if (s.dataline != "\r") s.incomingdata.setText(s.dataline);
  });
  s.packetheader = s.dataline;
  ctx.platform.pump().yield();
  step([&] { joinHeaderSplitByCr(s); });
  step([&] { unwrapThirdParty(s); });
  bool found = false;
  step([&] { found = findStation(ctx); });
  if (!found) return;
  step([&] { tidyStation(ctx); });
  step([&] { dispatchReport(ctx); });
}

}  // namespace pinplot
