// What the position decoders share: the degrees-and-minutes conversion, the hemisphere and range
// checks, the guard that turns a failing step into a rejection, and the readers of the two
// layouts that more than one decoder reads (the NMEA fix sentences and the plain APRS position),
// each defined in the decoder file that shows its layout.
//
// A decoder is a function from its input text to a Decoded (report.h); it reads nothing else.
// The pipeline shows the result and, for a rejection with an error number, leaves the record:
//   <empty line>
//   ERROR  13Type mismatch in SUB GPGGA 12/15/2026 2:30:05 PM            <- the error record
//   Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM
//   N0CALL>APRS:$GPGGA,123519,4807.0a8,N,...                             <- incomingdata
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/numbers.h"
#include "decode/report.h"

namespace pinplot {

// A position beyond 90 degrees of latitude or 180 of longitude is as unreadable as one with
// letters among its digits: error 13. Texts copied without their values are read leniently: a
// text that is no number at all is the business of later steps.
void checkOnEarth(Decoded& decoded);

// Runs a decoder's steps on a fresh result: a step that throws rejects the report with the
// thrown error number, keeping the pieces read before; a position that came through is checked
// to lie on the earth. The result is filled where it is returned (every return names it).
template <class Steps>
Decoded decodeGuarded(Steps&& steps) {
  Decoded decoded;
  try {
    std::forward<Steps>(steps)(decoded);
  } catch (const std::exception& e) {
    rejectWith(decoded, asPinplotError(e).number());
    return decoded;
  } catch (...) {
    rejectWith(decoded, kInvalidCall);
    return decoded;
  }
  checkOnEarth(decoded);
  return decoded;
}

// minutes / 60 + degrees, each piece by the strict reading (the minutes first); the error of the
// first piece that fails it, if one does.
StrictReading degreesAndMinutes(std::string_view degrees, std::string_view minutes);

// The six pieces of a position as a sentence or report carries them, as views into its text.
struct PositionPieces {
  std::string_view latitudeDegrees;
  std::string_view latitudeMinutes;
  std::string_view northsouth;
  std::string_view longitudeDegrees;
  std::string_view longitudeMinutes;
  std::string_view eastwest;
};

// The position of the pieces, into a fresh result: latitude and longitude as number text, the
// hemisphere letters as written. A piece that fails the strict reading rejects with its error,
// keeping what was read before it; a hemisphere letter other than N/S or E/W rejects with its
// status line (the latitude left in number text); otherwise the latitude takes its four-decimal
// form.
void decodePosition(const PositionPieces& pieces, Decoded& d);

// A decoded position: the latitude in four-decimal form, the longitude as number text, each with
// the value its text reads as.
void setPosition(Decoded& decoded, double latitude, double longitude);

// The course, speed, altitude and comment after a plain position's symbol (aprs_comment.cpp).
void readPositionComment(std::string_view afterSymbol, Decoded& d);

// The NMEA fix sentences ($GPGGA, $GPRMC): pieces at the comma positions, the latitude field
// following comma `latitudeComma`. In gpgga.cpp, beside the layout.
Decoded decodeNmeaFix(std::string_view sentence, std::size_t latitudeComma);

// The comma-separated fields of a marker sentence ("$GPWPL", "$GPWGT"), counted from the
// sentence's own "$" so that the packet header before it (whose digipeater path holds commas)
// does not shift them; the whole text when it holds no such sentence.
std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence);
// The same, throwing error 62 when the sentence has fewer than `count` fields.
std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence, std::size_t count);

}  // namespace pinplot
