// Date and time texts in the forms the error records, captions and data files use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace pinplot {

// The general date-time form (US English): "12/15/2026 3:49:12 AM".
std::string generalDateTime(const LocalTime& t);
// The short date form (US English, month/day/year): "12/15/2026".
std::string shortDate(const LocalTime& t);
// The long time form: "3:49:12 AM".
std::string longTime(const LocalTime& t);
// Whole minutes since 1970-01-01 00:00 UTC: a stamp that counts real elapsed minutes across
// month ends and daylight-saving changes.
std::int64_t minutesSinceEpoch(std::int64_t utcSeconds);

}  // namespace pinplot
