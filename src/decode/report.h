// One received report as a value: where its line came from, what the classifier found in it, and
// what its decoder read. The classifier makes it, the decoder fills its position, and the
// pipeline hands it from step to step (tracking, records, files) as a parameter.
#pragma once

#include <optional>
#include <string>

namespace pinplot {

// Where a line came from.
enum class LineSource {
  Serial,  // a text TNC on the serial port
  Kiss,    // a KISS TNC (serial or TCP), its frame turned into a monitor line
  Telnet,  // the APRS-IS server
  Import,  // the replay of pinplot.imp
  Shown,   // the shown line, classified again on the operator's double-click
  Tak,     // a TAK client's position report (CoT), from the mesh or a TAK server
};

// The message code of a Mic-E report (three bits in its destination, see mic_e.cpp): the
// standard messages by their bits 111 down to 001, the custom ones C0 to C6 likewise, and 000,
// which is Emergency whichever kind of character carries it.
enum class MicEMessage {
  OffDuty, EnRoute, InService, Returning, Committed, Special, Priority,
  Custom0, Custom1, Custom2, Custom3, Custom4, Custom5, Custom6,
  Emergency,
  Unknown,  // standard and custom bits mixed
};
// "Off Duty", "En Route" ... "Custom-0" ... "Emergency", "Unknown".
const char* micEMessageName(MicEMessage message);

// The report type of a line, by the dispatch row that decoded it.
enum class ReportKind { None, MicE, Gpgga, Moving, Fixed, Gprmc, Gpwgt, Gpwpl, Object, Item, Tak };
// "Mic-E", "$GPGGA", "moving", "fixed", "$GPRMC", "$GPWGT", "$GPWPL", "object", "item", "TAK" (a
// TAK client's position report); "" for none.
const char* reportKindName(ReportKind kind);

// What a decoder gives for its input text. A decoder reads nothing else and writes nothing: the
// pipeline shows the result in the window and records a failure under the decoder's marker.
//
// The position pieces are the texts the operator sees, without sign: "49.0583" and "N",
// "72.0291666666667" and "W". A decoder that fails half way keeps the pieces it read before the
// failure (they are shown, as they always were); the others stay empty.
struct Decoded {
  enum class Outcome {
    Position,     // a position: all four pieces are set
    Rejected,     // the report is rejected; `error` (0 for none) and `message` say how
    NotPosition,  // the report holds no position to follow (a killed object): no record, no slot
  };
  Outcome outcome = Outcome::Position;
  std::optional<std::string> latitude;
  std::optional<std::string> northsouth;
  std::optional<std::string> longitude;
  std::optional<std::string> eastwest;
  // The values the latitude and longitude texts read as (unsigned, as the texts), when the
  // decoder formed the texts from numbers; none when it copied them, and the pipeline reads them.
  std::optional<double> latitudeDegrees;
  std::optional<double> longitudeDegrees;
  // Objects and items: the unit's name, which takes the place of the sending station.
  std::optional<std::string> unit;
  // What follows a plain APRS position: its course (degrees true), speed (knots), altitude
  // (metres above mean sea level) and the station's comment, when it gives them.
  std::optional<double> courseDegrees;
  std::optional<double> speedKnots;
  std::optional<double> altitudeMetres;
  std::string comment;
  // Mic-E: the message code the destination carries.
  std::optional<MicEMessage> micEMessage;
  int error = 0;          // the error number of a rejection (13, 5, 62 ...), 0 when none
  bool recorded = true;   // a rejection with an error number leaves the error records
  std::string message;    // the status line a rejection shows, "" for none

  bool isPosition() const { return outcome == Outcome::Position; }
};

// The decoder outcomes as values, for the decoders' own use.
Decoded rejectedWith(int error, Decoded partial = {});
Decoded rejectedSaying(std::string message, Decoded partial = {});
// The rejection with an error number of a result being filled, kept in its place.
void rejectWith(Decoded& partial, int error);

// One report on its way through the pipeline.
struct Report {
  LineSource source = LineSource::Serial;
  std::string line;     // the received line as classified (repaired, unwrapped)
  std::string outerLine;  // a third-party packet's line before it was unwrapped, "" for any other
  std::string station;  // the reporting station, or the object or item name, as shown
  std::string track;    // the station as the slots and records name it (see trackName)
  ReportKind kind = ReportKind::None;  // the report type of the dispatch row
  std::string input;    // what the decoder read (payload, sentence or whole line)

  // The position as the operator sees it: unsigned texts and hemisphere letters as decoded, then
  // the signed texts the records carry ("-122.676583333333").
  std::string latitude;
  std::string northsouth;
  std::string longitude;
  std::string eastwest;
  // The decoder's values of the unsigned texts, when it formed the texts from numbers.
  std::optional<double> decodedLatitude;
  std::optional<double> decodedLongitude;
  // The signed position, set exactly when the texts read as numbers (showSignedPosition).
  std::optional<double> latitudeDegrees;
  std::optional<double> longitudeDegrees;

  std::optional<MicEMessage> micEMessage;  // a Mic-E report's message code

  // What the report says beyond the position, where its source gives it: true course, speed
  // over ground, altitude above mean sea level, and the station's comment.
  std::optional<double> courseDegrees;
  std::optional<double> speedKnots;
  std::optional<double> altitudeMetres;
  std::string comment;

  int slot = 0;        // the tracked slot the station matched, 1..8; 0 for none
  int heldSlot = 0;    // the slot holding the station, tracked or not, 1..8; 0 for none
  bool failed = false;
  int error = 0;       // the error number of a failure, 0 when none
};

}  // namespace pinplot
