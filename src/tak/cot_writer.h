// Writes a CoT event as one XML document (TAK protocol version 0), in the element order TAK
// clients write (cot_event.h shows a whole event). Texts from the radio are single bytes: a
// byte that starts no UTF-8 character is taken as its Latin-1 letter, control characters are
// left out (XML 1.0 allows none), and the five markup characters are escaped.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?><event version="2.0" uid="APRS.N0CALL-7" ...
//   `- declaration: every event on a stream starts with it   `- no newline after </event>
#pragma once

#include <string>

#include "tak/cot_event.h"

namespace pinplot {

std::string cotXml(const CotEvent& event);
// Appends the event's document to `out` (the benchmark's and a stream's form, with no copy).
void appendCotXml(std::string& out, const CotEvent& event);

}  // namespace pinplot
