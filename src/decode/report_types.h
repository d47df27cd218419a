// The report types a classified line can carry, as a table: the first row whose test matches the
// payload decides the type, the indication shown, what the decoder reads, the detection switches
// that must be on, and the decoder. The payload is the text after the first colon of the line:
//
//   N0CALL-9>S32U6T,WIDE1-1:`(_fn"Oj/]"4T}=
//   `-- header ------------'`-- payload --> Mic-E (grave accent)
//   W6YX>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47 -> $GPGGA
//   KE6AFE>APRS:@092345z3344.95N/11739.74W_...                                  -> moving
//   KB7XYZ>APRS:!4916.45N/12311.12W>                                            -> fixed
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/report.h"

namespace pinplot {

// The detection switches of the window, by what they let through.
enum class Detection { Always, MicE, Moving, Fixed, Nmea, Objects };

struct ReportType {
  ReportKind kind;
  bool (*matches)(std::string_view payload, std::string_view line);
  Detection gateBeforeIndication;  // checked before anything is shown
  std::string_view caption;        // the indication
  std::uint32_t colour;            // its background, 0xRRGGBB
  bool readsWholeLine;             // the decoder reads the whole line, else the payload's first 80
  bool inputShownBeforeGate;       // rawgpsdata shows the input even when the decoder does not run
  Detection gate;                  // checked just before the decoder
  Decoded (*decoder)(std::string_view input);
  std::string_view marker;         // the decoder's error record marker
  bool beepAfterDecoder;
};

// The row of the first type whose test matches; nullptr when none does.
const ReportType* reportTypeOf(std::string_view payload, std::string_view line);

// Whether the row decodes no position for this payload after all: "!!" opens weather-station
// data, never a position.
bool holdsNoPosition(const ReportType& type, std::string_view payload);

// What the decoder of `type` reads from the line and its payload.
std::string decoderInput(const ReportType& type, std::string_view line, std::string_view payload);

}  // namespace pinplot
