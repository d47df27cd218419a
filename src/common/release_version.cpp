/*
 * Cuts a version text at its dots, reads up to three pieces strictly and weighs them into one
 * number.
 */
#include "common/release_version.h"

#include <limits>
#include <string>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"

namespace pinplot {

std::int64_t versionNumber(std::string_view version) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 1;
  for (auto& part : parts) {
    const std::size_t dot = instrExact(version, ".", start);
    const std::string piece = dot == 0 ? mid(version, start) : mid(version, start, dot - start);
    part = static_cast<std::int64_t>(readStrict(piece));
    // No further dot: the parts not reached keep their 0, so "2.21" gives 20000 + 2100 + 0 =
    // 22100, like "2.21.0".
    if (dot == 0) break;
    start = dot + 1;
  }
  const std::int64_t result = parts[0] * 10000 + parts[1] * 100 + parts[2];
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
    throw PinplotError(kOverflow);
  }
  return result;
}

}  // namespace pinplot
