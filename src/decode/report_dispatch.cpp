// Dispatch table. The payload is the text after the first colon of the line:
//
//   N0CALL-9>S32U6T,WIDE1-1:`(_fn"Oj/]"4T}=
//   `-- header ------------'`-- payload --> Mic-E (grave accent)
//   W6YX>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47 -> $GPGGA
//   KE6AFE>APRS:@092345z3344.95N/11739.74W_...                                  -> moving
//   KB7XYZ>APRS:!4916.45N/12311.12W>                                            -> fixed
#include "decode/report_dispatch.h"

#include <string>
#include <string_view>

#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/decoders.h"
#include "decode/post_decode.h"
#include "window/context.h"

namespace pinplot {

namespace {

using Gate = Field MainWindowState::*;
using Test = bool (*)(std::string_view payload, std::string_view line);
using Prepare = void (*)(MainWindowState& s, const std::string& payload80);

// One report type. The test gets the payload and the whole line, because some types are known by
// how the payload opens and others by a text anywhere in the line.
struct DispatchRow {
  const char* type;
  Test matches;
  Gate gateBeforeIndication;  // checked before anything is shown (nullptr: none)
  const char* caption;
  Colour colour;
  Prepare prepare;
  Gate gate;  // checked just before the decoder
  void (*decoder)(Context&);
  bool beepAfterDecoder;
};

// The empty test must come first: a line that ends at its colon has an empty payload, and p[0]
// would then read outside it.
bool startsWithMicE(std::string_view p, std::string_view) {
  return !p.empty() && (p[0] == '\'' || p[0] == '`');
}
bool startsWithGpgga(std::string_view p, std::string_view) { return istartsWith(p, "$GPGGA"); }
bool startsWithMoving(std::string_view p, std::string_view) { return !p.empty() && (p[0] == '@' || p[0] == '/'); }
bool startsWithFixed(std::string_view p, std::string_view) { return !p.empty() && (p[0] == '=' || p[0] == '!'); }
bool startsWithGprmc(std::string_view p, std::string_view) { return istartsWith(p, "$GPRMC"); }
// Searches the whole line, header included, so the sentence need not open the payload.
bool holdsGpwgt(std::string_view, std::string_view line) { return icontains(line, "$GPWGT"); }
bool holdsGpwpl(std::string_view, std::string_view line) { return icontains(line, "$GPWPL"); }

// The decoder needs the header as well, since a Mic-E report carries part of its data in the
// destination address.
void prepareMicE(MainWindowState& s, const std::string&) { s.micereport = s.dataline; }
void prepareGpgga(MainWindowState& s, const std::string& p80) { s.gpggareport = s.rawreport = p80; }
// rawreport is also what finishUndecodedLine tests for a compressed report. It is set before the
// second gate, so "/092345z/5L!!<*e7>7P[" is captured even with detectmoving off.
void prepareMoving(MainWindowState& s, const std::string& p80) { s.aprsmovingreport = s.rawreport = p80; }
void prepareFixed(MainWindowState& s, const std::string& p80) { s.rawgpsdata.setText(p80); }
void prepareGprmc(MainWindowState& s, const std::string& p80) {
  s.rawreport = p80;
  s.rawgpsdata.setText(p80);
}
void prepareGpwgt(MainWindowState& s, const std::string&) {
  s.gpwgtreport = s.rawreport = s.dataline;
  s.rawgpsdata.setText(s.dataline);
}
void prepareGpwpl(MainWindowState& s, const std::string&) {
  s.rawreport = s.dataline;
  s.rawgpsdata.setText(s.dataline);
}

constexpr Colour kYellow = 0xFFFF00, kOrange = 0xFF8000, kGreen = 0x00FF00;

// The first five tests exclude one another, so order matters only for the last two, which search
// the whole line: a payload that opens with "!" and holds "$GPWGT" runs as fixed, and a line with
// both sentences runs as $GPWGT.
const DispatchRow kDispatchTable[] = {
    {"Mic-E", startsWithMicE, nullptr, "Mic-E '` Detected", kYellow, prepareMicE,
     &MainWindowState::detectmice, micencoded, true},
    {"$GPGGA", startsWithGpgga, &MainWindowState::detectmice, "$GPGGA Detected", kOrange, prepareGpgga,
     &MainWindowState::detectmice, gpgga, false},
    {"moving", startsWithMoving, nullptr, "@moving Detected", kGreen, prepareMoving,
     &MainWindowState::detectmoving, APRSmoving, false},
    {"fixed", startsWithFixed, nullptr, "!DIGI/=Fixed Detected", kGreen, prepareFixed,
     &MainWindowState::detectfixed, APRSfixed, false},
    {"$GPRMC", startsWithGprmc, nullptr, "$GPRMC Detected", kOrange, prepareGprmc,
     &MainWindowState::detectnmea, gprmc, false},
    {"$GPWGT", holdsGpwgt, &MainWindowState::detectmice, "$GPWGT Detected", kOrange, prepareGpwgt,
     &MainWindowState::detectmice, gpwgt, false},
    {"$GPWPL", holdsGpwpl, &MainWindowState::detectmice, "$GPWPL Detected", kOrange, prepareGpwpl,
     &MainWindowState::detectnmea, gpwpl, false},
};

void showIndication(MainWindowState& s, const char* caption, Colour colour) {
  s.miclabel.setVisible(true);
  s.miclabel.setCaption(caption);
  s.miclabel.setBackColor(colour);
}

// A gate is a pointer to a switch field of the window state. Only the value 1 opens it; a row
// without a gate is open.
bool gateOpen(const MainWindowState& s, Gate gate) { return gate == nullptr || (s.*gate).value() == 1; }

// Runs one row; returns whether the decoder ran.
bool runRow(Context& ctx, const DispatchRow& row, const std::string& payload80) {
  MainWindowState& s = ctx.state;
  // With this gate closed the line leaves no indication and no prepared input.
  if (!gateOpen(s, row.gateBeforeIndication)) return false;
  ctx.errors.step(kInspectDataLineMarker, [&] { showIndication(s, row.caption, row.colour); });
  ctx.errors.step(kInspectDataLineMarker, [&] { row.prepare(s, payload80); });
  // Caption and input are already set here. With detectmice on and detectnmea off, a $GPWPL line
  // is shown but not decoded.
  if (!gateOpen(s, row.gate)) return false;
  // The decoder returns nothing, so true below means that it ran, not that it succeeded;
  // runPostDecodePipeline asks reportFailed for that.
  row.decoder(ctx);
  if (row.beepAfterDecoder) ctx.beepIfSoundOn();
  return true;
}

// The result points into the constant table, so it stays valid; nullptr means that no type fits.
const DispatchRow* findRow(std::string_view payload, std::string_view line) {
  for (const auto& row : kDispatchTable) {
    if (row.matches(payload, line)) return &row;
  }
  return nullptr;
}

}  // namespace

// instrExact counts from 1 and gives 0 for no match. In "N0CALL>APRS:!49" the colon is at 12 and
// the payload starts at 13; a bare "$GPGGA,..." sentence without a colon starts at 1 and is still
// recognised.
std::size_t payloadStart(const std::string& line) {
  const std::size_t colon = instrExact(line, ":");
  return colon == 0 ? 1 : colon + 1;
}

// Picks one row and ends the line on exactly one of the two paths of post_decode. A closed gate
// does not make it try later rows.
void dispatchReport(Context& ctx) {
  MainWindowState& s = ctx.state;
  beginReport(ctx);
  // A copy, taken while the line is whole: finishUndecodedLine clears dataline.
  const std::string payload = mid(s.dataline, payloadStart(s.dataline));
  const DispatchRow* row = findRow(payload, s.dataline);
  // "!!" opens weather-station data, never a position.
  const bool notAPosition = row != nullptr && row->decoder == APRSfixed && payload.rfind("!!", 0) == 0;
  if (row == nullptr || notAPosition) {
    // A "!!" payload has a row, so it ends without this caption.
    if (row == nullptr) {
      ctx.errors.step(kInspectDataLineMarker, [&] { showIndication(s, "Processing not available", 0xC0C0C0); });
    }
    finishUndecodedLine(ctx);
    return;
  }
  // The cut to 80 characters reaches only the rows whose prepare step uses the payload; the others
  // take dataline in full.
  if (runRow(ctx, *row, left(payload, 80))) {
    runPostDecodePipeline(ctx);
  } else {
    finishUndecodedLine(ctx);
  }
}

}  // namespace pinplot
