// Type dispatch of a classified line: the first row whose test matches the payload decides the
// report type, the indication shown, the decoder's input, the detection switches that must be
// checked and the decoder.
#pragma once

#include <cstddef>
#include <string>

namespace pinplot {

struct Context;

// Runs the dispatch on `dataline` and continues with the steps after the decoder, or with the
// not-decoded path.
void dispatchReport(Context& ctx);

// Position (from 1) where the payload of `line` begins: after the first colon, or the first
// character of a line that has no colon.
std::size_t payloadStart(const std::string& line);

}  // namespace pinplot
