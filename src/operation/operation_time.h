// The operation's times: UTC seconds since 1970 in the record, "YYYY-MM-DD HH:MM" (UTC) in the
// settings and the forms' headers, "HHMM" in the rows of the communications log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

// "2026-12-15 14:30"; none for a text of any other form or an impossible date.
std::optional<std::int64_t> parseOperationTime(std::string_view text);
std::string operationTimeText(std::int64_t utcSeconds);  // "2026-12-15 14:30"
std::string hourMinuteText(std::int64_t utcSeconds);     // "1430"
std::string isoUtcText(std::int64_t utcSeconds);         // "2026-12-15T14:30:05Z" (GPX, KML)

}  // namespace pinplot
