// The version an instructions file posts, read alike by pinplot's update check (to offer an
// update) and by pinfetch's full mode (to refuse a release no newer than the running one):
//
//   ;PINPLOT VERSION:22200      the first line starting so (letter case aside); the version is
//                               the up to 10 characters after the 17 of the prefix
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pinplot {

// The posted version, or nothing without a version line. Throws PinplotError 13 when the text
// after the prefix is no number.
std::optional<double> postedVersion(const std::vector<std::string>& lines);

}  // namespace pinplot
