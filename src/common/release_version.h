// A release's version as one number, as pinplot.cfg records the running version, the update
// check compares it with the posted one and pinfetch with the release it is offered: major * 10000
// + minor * 100 + revision ("2.21.0" gives 22100). Both programs take the running version from the
// build (PINPLOT_VERSION, the project's version).
#pragma once

#include <cstdint>
#include <string_view>

namespace pinplot {

// A result outside signed 32 bits is an overflow (error 6); a part that is no number, error 13.
std::int64_t versionNumber(std::string_view version);

}  // namespace pinplot
