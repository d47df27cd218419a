#include "pipeline/show_report.h"

#include <optional>
#include <string>

#include "common/datetime.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/report.h"
#include "platform/clock.h"
#include "window/context.h"

namespace pinplot {

namespace {

// Shows a piece the decoder read in `field`; `shown` takes what the field then shows (the
// decoded piece itself, moved, when the field shows it whole).
void showPiece(Field& field, std::optional<std::string>& piece, std::string& shown) {
  if (piece) field.setText(*piece);
  if (piece && sameText(field.text(), *piece)) {
    shown = std::move(*piece);
  } else {
    shown = field.text();
  }
}

// The two lines that follow the record of a type mismatch: the note with the date and time, and
// the received line as incomingdata shows it.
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

void showRejection(Context& ctx, const Decoded& decoded, std::string_view marker) {
  MainWindowState& s = ctx.state;
  if (!decoded.message.empty()) s.PGMmessage.setText(decoded.message);
  if (decoded.error != 0 && decoded.recorded) {
    ctx.errors.append(PinplotError(decoded.error), marker);
    if (decoded.error == kTypeMismatch) appendTypeMismatchNote(ctx);
  }
  std::string marked(kFailureMark);
  marked += s.rawgpsdata.text();
  s.rawgpsdata.setText(marked);
}

// An object or item is known by its own name in the slots, the records and the window.
void showUnit(Context& ctx, Report& report, const std::string& unit) {
  ctx.state.callsign.setText(unit);
  report.station = ctx.state.callsign.text();
  report.track = unit;
}

// The signed value of a position text whose unsigned value is `decoded` (none: the decoder gave
// none, and the text is read here); none when the text is not a number. Only the sign change of
// a southern or western text reads it strictly, so only that leaves a record for a text that is
// no number (the records and files then carry the text as it is).
std::optional<double> signedValue(Context& ctx, std::string& text, std::optional<double> decoded,
                                  const std::string& hemisphere, std::string_view negative) {
  if (iequals(hemisphere, negative)) {
    std::optional<double> value;
    ctx.errors.step(kInspectDataLineMarker, [&] {
      value = (decoded ? *decoded : readStrict(text)) * -1;
      text = numberText(*value);
    });
    return value;
  }
  if (decoded) return decoded;
  return strictNumber(text);
}

}  // namespace

void showDecoded(Context& ctx, Report& report, Decoded decoded, std::string_view marker) {
  MainWindowState& s = ctx.state;
  showPiece(s.latitude, decoded.latitude, report.latitude);
  showPiece(s.northsouth, decoded.northsouth, report.northsouth);
  showPiece(s.longitude, decoded.longitude, report.longitude);
  showPiece(s.eastwest, decoded.eastwest, report.eastwest);
  report.decodedLatitude = decoded.latitudeDegrees;
  report.decodedLongitude = decoded.longitudeDegrees;
  report.micEMessage = decoded.micEMessage;
  report.courseDegrees = decoded.courseDegrees;
  report.speedKnots = decoded.speedKnots;
  report.altitudeMetres = decoded.altitudeMetres;
  report.comment = std::move(decoded.comment);
  if (decoded.isPosition()) {
    if (decoded.unit) showUnit(ctx, report, *decoded.unit);
    return;
  }
  report.failed = true;
  report.error = decoded.error;
  if (decoded.outcome == Decoded::Outcome::Rejected) showRejection(ctx, decoded, marker);
}

void showSignedPosition(Context& ctx, Report& report) {
  MainWindowState& s = ctx.state;
  report.latitudeDegrees = signedValue(ctx, report.latitude, report.decodedLatitude, report.northsouth, "S");
  s.latitude.setText(report.latitude);
  report.longitudeDegrees = signedValue(ctx, report.longitude, report.decodedLongitude, report.eastwest, "W");
  s.longitude.setText(report.longitude);
}

}  // namespace pinplot
