#include "decode/decoder_support.h"

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/error_log.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/event_pump.h"

namespace pinplot {

void markFailed(Context& ctx) {
  std::string marked(kFailureMark);
  marked += ctx.state.rawgpsdata.text();
  ctx.state.rawgpsdata.setText(marked);
}

void appendTypeMismatchNote(Context& ctx) {
  try {
    const std::string note = std::string(kTypeMismatchNote) + generalDateTime(ctx.platform.clock().now().local);
    ctx.dir.appendLines(kErrorFileName, {note, ctx.state.incomingdata.text()});
  } catch (...) {
    // Writing inside an error handler is not handled further.
  }
}

void rejectReport(Context& ctx, int errorNumber, FailureRecords records) {
  if (records == FailureRecords::Write && errorNumber == kTypeMismatch) appendTypeMismatchNote(ctx);
  markFailed(ctx);
}

double degreesAndMinutes(std::string_view degrees, std::string_view minutes) {
  const double m = readStrict(minutes);
  const double d = readStrict(degrees);
  return m / 60 + d;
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

void decodePosition(Context& ctx, const PositionPieces& pieces) {
  MainWindowState& s = ctx.state;
  s.latitude.setText(numberText(degreesAndMinutes(pieces.latitudeDegrees, pieces.latitudeMinutes)));
  s.northsouth.setText(pieces.northsouth);
  s.longitude.setText(numberText(degreesAndMinutes(pieces.longitudeDegrees, pieces.longitudeMinutes)));
  s.eastwest.setText(pieces.eastwest);
  if (!hemispheresValid(ctx)) return;
  finishLatitude(ctx);
}

// ---- NMEA fix sentences -------------------------------------------------------------------

std::vector<std::size_t> commaPositions(std::string_view text, std::size_t count) {
  std::vector<std::size_t> positions;
  positions.reserve(count);
  std::size_t previous = 0;
  for (std::size_t k = 0; k < count; ++k) {
    previous = instrExact(text, ",", previous + 1);
    positions.push_back(previous);
  }
  return positions;
}

namespace {

// A minutes piece: up to 7 characters, ending early at the next comma, so that receivers that
// send two or three decimals (4807.038) are read as well as those that send four.
std::string nmeaMinutes(std::string_view sentence, std::size_t start) {
  std::string piece = mid(sentence, start, 7);
  const auto comma = piece.find(',');
  if (comma != std::string::npos) piece.resize(comma);
  return piece;
}

// `c` holds the commas before the latitude, its hemisphere, the longitude and its hemisphere.
PositionPieces nmeaPieces(std::string_view sentence, const std::size_t* c) {
  return PositionPieces{mid(sentence, c[0] + 1, 2), nmeaMinutes(sentence, c[0] + 3), mid(sentence, c[1] + 1, 1),
                        mid(sentence, c[2] + 1, 3), nmeaMinutes(sentence, c[2] + 4), mid(sentence, c[3] + 1, 1)};
}

bool latitudeFieldBlank(std::size_t before, std::size_t after) {
  return static_cast<long long>(after) - static_cast<long long>(before) <= 1;
}

}  // namespace

void decodeNmeaFix(Context& ctx, std::string_view marker, std::size_t latitudeComma) {
  runDecoderSteps(ctx, marker, [&] {
    const std::string sentence = ctx.state.rawgpsdata.text();
    const std::vector<std::size_t> commas = commaPositions(sentence, latitudeComma + 3);
    const std::size_t* fromLatitude = commas.data() + (latitudeComma - 1);
    ctx.platform.pump().yield();
    if (latitudeFieldBlank(fromLatitude[0], fromLatitude[1])) {
      ctx.state.PGMmessage.setText("Blank GPS String");
      markFailed(ctx);
      return;
    }
    decodePosition(ctx, nmeaPieces(sentence, fromLatitude));
  });
}

// ---- Plain APRS position ------------------------------------------------------------------

void decodeAprsPosition(Context& ctx, std::string_view marker, std::size_t shift, FailureRecords records) {
  runDecoderSteps(
      ctx, marker,
      [&] {
        const std::string report = ctx.state.rawgpsdata.text();
        const std::size_t at = 1 + shift;  // the data type character ("!", "=", or the time stamp's end)
        decodePosition(ctx, PositionPieces{mid(report, at + 1, 2), mid(report, at + 3, 5), mid(report, at + 8, 1),
                                           mid(report, at + 10, 3), mid(report, at + 13, 5), mid(report, at + 18, 1)});
      },
      records);
}

// ---- Marker sentences ---------------------------------------------------------------------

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
