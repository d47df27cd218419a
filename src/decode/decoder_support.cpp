#include "decode/decoder_support.h"

#include <cmath>

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/error_log.h"
#include "common/numbers.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/event_pump.h"

namespace pinplot {

void beginReport(Context& ctx) { ctx.memos.of<ReportOutcome>().failed = false; }

bool reportFailed(Context& ctx) { return ctx.memos.of<ReportOutcome>().failed; }

void markFailed(Context& ctx) {
  ctx.memos.of<ReportOutcome>().failed = true;
  std::string marked(kFailureMark);
  marked += ctx.state.rawgpsdata.text();
  ctx.state.rawgpsdata.setText(marked);
}

void appendTypeMismatchNote(Context& ctx) {
  try {
    std::string note(kTypeMismatchNote);
    note += generalDateTime(ctx.platform.clock().now().local);
    note += "\r\n";
    note += withoutLineEnd(ctx.state.incomingdata.text());
    note += "\r\n";
    ctx.errors.appendText(note);
  } catch (...) {
    // Writing inside an error handler is not handled further.
  }
}

void rejectReport(Context& ctx, int errorNumber, FailureRecords records) {
  if (records == FailureRecords::Write && errorNumber == kTypeMismatch) appendTypeMismatchNote(ctx);
  markFailed(ctx);
}

void requirePositionOnEarth(const MainWindowState& s) {
  // The lenient reading: a text that is no number at all is the business of later steps.
  if (std::fabs(readLenient(s.latitude.text())) > 90 || std::fabs(readLenient(s.longitude.text())) > 180) {
    throw PinplotError(kTypeMismatch);
  }
}

StrictReading degreesAndMinutes(std::string_view degrees, std::string_view minutes) {
  const StrictReading m = readStrictChecked(minutes);
  if (m.error != 0) return m;
  const StrictReading d = readStrictChecked(degrees);
  if (d.error != 0) return d;
  return {.value = m.value / 60 + d.value};
}

namespace {

bool rejectHemisphere(Context& ctx, std::string_view message) {
  ctx.state.PGMmessage.setText(message);
  markFailed(ctx);
  ctx.platform.pump().yield();
  return false;
}

bool hemispheresValid(Context& ctx) {
  const std::string& ns = ctx.state.northsouth.text();
  if (!iequals(ns, "N") && !iequals(ns, "S")) return rejectHemisphere(ctx, "BAD GPS DATA LINE (Lat)... skipping");
  const std::string& ew = ctx.state.eastwest.text();
  if (!iequals(ew, "W") && !iequals(ew, "E")) return rejectHemisphere(ctx, "BAD GPS DATA LINE (Long.)... skipping");
  return true;
}

}  // namespace

void finishLatitude(Context& ctx) {
  ctx.state.latitude.setText(fourDecimal(readStrict(ctx.state.latitude.text())));
}

int decodePosition(Context& ctx, const PositionPieces& pieces) {
  MainWindowState& s = ctx.state;
  const StrictReading latitude = degreesAndMinutes(pieces.latitudeDegrees, pieces.latitudeMinutes);
  if (latitude.error != 0) return latitude.error;
  s.latitude.setText(numberText(latitude.value));
  s.northsouth.setText(pieces.northsouth);
  const StrictReading longitude = degreesAndMinutes(pieces.longitudeDegrees, pieces.longitudeMinutes);
  if (longitude.error != 0) return longitude.error;
  s.longitude.setText(numberText(longitude.value));
  s.eastwest.setText(pieces.eastwest);
  if (hemispheresValid(ctx)) finishLatitude(ctx);
  return 0;
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence) {
  const std::size_t at = instr(line, sentence);
  return readCommaFields(at == 0 ? line : line.substr(at - 1));
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence, std::size_t count) {
  std::vector<std::string> fields = sentenceFields(line, sentence);
  requireFields(fields, count);
  return fields;
}

}  // namespace pinplot
