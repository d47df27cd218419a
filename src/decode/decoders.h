// The position decoders the classifier dispatches to: each a function from its input text to a
// Decoded (report.h), reading nothing else and writing nothing. Their layouts are at the top of
// their files.
#pragma once

#include <cstddef>
#include <string_view>

#include "decode/report.h"

namespace pinplot {

Decoded micencoded(std::string_view line);       // the whole monitored line
Decoded gpgga(std::string_view sentence);        // the payload, at most 80 characters
Decoded APRSmoving(std::string_view report);     // "@" or "/" information field, at most 80
Decoded APRSfixed(std::string_view report);      // "!" or "=" information field, at most 80
Decoded gprmc(std::string_view sentence);        // the payload, at most 80 characters
Decoded gpwgt(std::string_view line);            // the whole received line
Decoded gpwpl(std::string_view line);            // the whole received line

// The plain APRS position of `report` (beginning with its type character) at its fixed
// character positions, `shift` characters after those of the "!" form. In aprs_fixed.cpp.
Decoded decodeAprsPosition(std::string_view report, std::size_t shift);

}  // namespace pinplot
