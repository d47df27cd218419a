#include "common/posted_version.h"

#include "common/numbers.h"
#include "common/text.h"
#include "common/update_names.h"

namespace pinplot {

namespace {

// ";PINPLOT VERSION:" is 17 characters; the posted version follows, at most 10 of them.
constexpr std::size_t kPostedVersionStart = 18;
constexpr std::size_t kPostedVersionLength = 10;

}  // namespace

std::optional<double> postedVersion(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (istartsWith(line, kVersionPrefix)) return readStrict(mid(line, kPostedVersionStart, kPostedVersionLength));
  }
  return std::nullopt;
}

}  // namespace pinplot
