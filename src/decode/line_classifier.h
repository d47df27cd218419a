// The line classifier: repairs a received line into the one-line monitor form, finds the
// reporting station and the report type. Each piece is a function of the line alone; the
// pipeline (pipeline/inspect_data_line.cpp) runs them in order and shows what they found.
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
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

// "<UI>" lines carry an extra colon-delimited field in the header: it is cut out. With no second
// colon there is no such field, and the line stays as it is.
void repairUiHeader(std::string& line);
// A TNC's time stamp in brackets stands in or before the header; brackets in the payload are data
// (a Mic-E information byte may be "[" or "]").
void removeTimeStamp(std::string& line);
// A header printed on a line of its own (it ends with a colon and the line end): the header to
// hold for the payload line that follows, "" when the line is no such header.
std::string headerLine(std::string_view line);
// A held header joined to the payload line that follows it, when that line begins like a payload.
std::string joinedToHeldHeader(std::string_view header, std::string line);
// Header and payload split by a CR are joined again.
void joinHeaderSplitByCr(std::string& line);
// 3rd-party traffic: the payload after "}" is a whole packet (cut to 99 characters), whose source
// is the station. Returns whether the line was unwrapped.
bool unwrapThirdParty(std::string& line);

// Position (from 1) where the payload of `line` begins: after the first colon, or the first
// character of a line that has no colon.
std::size_t payloadStart(std::string_view line);

// Where the station of a line was found.
enum class StationMarker { None, Source, Gpwgt, Gpwms, Gpwpl };
struct StationFound {
  StationMarker marker = StationMarker::None;
  std::string station;
  int error = 0;  // the station's sentence had too few fields (its station is then "")
  std::vector<std::string> fields;  // the $GPWMS sentence's fields, for its message
};
StationFound findStation(std::string_view line);

// The station as the slots and records name it: a leading comma dropped.
std::string trackName(std::string_view station);

}  // namespace pinplot
