// The times of a CoT event: ISO 8601 in UTC with milliseconds, as TAK clients write them.
//
//   2027-01-04T02:00:00.000Z      written
//   2027-01-04T02:00:00Z          read too (no fraction), as are 1 to 9 fraction digits
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

std::string cotTime(std::int64_t utcMs);
// None for a text that is not such a time (a month 13, a 61st second, a missing Z ...).
std::optional<std::int64_t> parseCotTime(std::string_view text);

}  // namespace pinplot
