// What the position decoders share: the failure mark, the way a failing step is recorded, the
// degrees-and-minutes conversion, the hemisphere checks, and the readers of the two layouts that
// more than one decoder reads (the NMEA fix sentences and the plain APRS position), each defined
// in the decoder file that shows its layout.
//
// A failing decoder step leaves this in pinplot.err (each line ended by CR LF):
//   <empty line>
//   ERROR  13Type mismatch in SUB GPGGA 12/15/2026 2:30:05 PM            <- the error record
//   Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM
//   N0CALL>APRS:$GPGGA,123519,4807.0a8,N,...                             <- incomingdata
// The last two lines follow a type mismatch (error 13) only. Then rawgpsdata gets the failure
// mark "ERROR " in front, and the steps after the decoder skip the report.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "window/context.h"

namespace pinplot {

inline constexpr std::string_view kFailureMark = "ERROR ";
inline constexpr std::string_view kTypeMismatchNote = "Non-Critical Pinplot error 13 in rawgpsdata string below...";

// Whether the decoder of the current report rejected it. The decoder says so through markFailed;
// the "ERROR " text in rawgpsdata is for the operator's eye only, since a station's own text may
// begin with the same letters.
struct ReportOutcome {
  bool failed = false;
};

// Starts a new report: nothing has failed yet.
void beginReport(Context& ctx);
// Puts the failure mark in front of rawgpsdata and notes the report as failed.
void markFailed(Context& ctx);
bool reportFailed(Context& ctx);

// Throws a type mismatch when the decoded latitude or longitude lies beyond 90 or 180 degrees:
// such a report is as unreadable as one with letters among its digits.
void requirePositionOnEarth(const MainWindowState& s);

// The two lines that follow the record of a type mismatch: the note with the date and time, and
// the received line as incomingdata shows it.
void appendTypeMismatchNote(Context& ctx);

enum class FailureRecords { Write, Skip };

// After a failed step: the note lines for a type mismatch (unless records are skipped), then
// the failure mark.
void rejectReport(Context& ctx, int errorNumber, FailureRecords records);

// Runs a decoder's steps through the error file's step mechanism: a step that throws stops the
// decoder, leaves its record under `marker` (unless `records` is Skip) and rejects the report.
// Returns whether the steps completed.
// A decoder's steps either return nothing, or the number of the error that rejects the report
// (0 when none): the position pieces tell a piece that is no number that way, without a throw,
// as many received lines carry one.
template <class Steps>
int stepsFailure(Steps&& steps) {
  if constexpr (std::is_void_v<std::invoke_result_t<Steps>>) {
    std::forward<Steps>(steps)();
    return 0;
  } else {
    return std::forward<Steps>(steps)();
  }
}

// The record is appended where the error is caught: throwing it on to the error file's step
// would unwind a second time, and many received lines fail.
template <class Steps>
bool runDecoderSteps(Context& ctx, std::string_view marker, Steps&& steps,
                     FailureRecords records = FailureRecords::Write) {
  std::optional<PinplotError> error;
  try {
    if (const int told = stepsFailure(std::forward<Steps>(steps))) error = PinplotError(told);
    else if (!reportFailed(ctx)) requirePositionOnEarth(ctx.state);
  } catch (const std::exception& e) {
    error = asPinplotError(e);
  } catch (...) {
    error = PinplotError(kInvalidCall);
  }
  if (!error) return true;
  if (records == FailureRecords::Write) ctx.errors.append(*error, marker);
  rejectReport(ctx, error->number(), records);
  return false;
}

// minutes ÷ 60 + degrees, each piece by the strict reading (the minutes first); the error of the
// first piece that fails it, if one does.
StrictReading degreesAndMinutes(std::string_view degrees, std::string_view minutes);

// The six pieces of a position as a sentence or report carries them.
struct PositionPieces {
  std::string latitudeDegrees;
  std::string latitudeMinutes;
  std::string northsouth;
  std::string longitudeDegrees;
  std::string longitudeMinutes;
  std::string eastwest;
};

// Writes latitude, northsouth, longitude and eastwest from the pieces, checks the hemisphere
// letters (a bad one sets its status message and the failure mark) and puts the latitude in
// four-decimal form. Returns the error number of a piece that fails the strict reading (0 when
// none does): the fields written before keep their new values.
int decodePosition(Context& ctx, const PositionPieces& pieces);

// Rewrites `latitude` in four-decimal form.
void finishLatitude(Context& ctx);

// The NMEA fix sentences ($GPGGA, $GPRMC): pieces at the comma positions, the latitude field
// following comma `latitudeComma`. Decodes rawgpsdata. In gpgga.cpp, beside the layout.
void decodeNmeaFix(Context& ctx, std::string_view marker, std::size_t latitudeComma);

// The plain APRS position at its fixed character positions, `shift` characters after those of
// the "!" form (7 for the time-stamped "@" form). Decodes rawgpsdata. In aprs_fixed.cpp, beside
// the layout.
void decodeAprsPosition(Context& ctx, std::string_view marker, std::size_t shift, FailureRecords records);

// The comma-separated fields of a marker sentence ("$GPWPL", "$GPWGT"), counted from the
// sentence's own "$" so that the packet header before it (whose digipeater path holds commas)
// does not shift them; the whole text when it holds no such sentence.
std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence);
// The same, throwing error 62 when the sentence has fewer than `count` fields.
std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence, std::size_t count);

}  // namespace pinplot
