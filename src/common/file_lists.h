// The files a file list shows: the regular files of a folder whose names fit its pattern, as
// the list box of the import file selection filters them.
//
//   "*.*"              every file (also names without a full stop)
//   "pinplotSA*.txt"   "*" stands for any run of characters, "?" for exactly one
//   "pinplot*.?xf"     letter case is ignored; several patterns may be joined by ";"
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

bool matchesFilePattern(std::string_view name, std::string_view pattern);

// The names, sorted without regard to case; none for a folder that cannot be read. An empty
// pattern shows every file.
std::vector<std::string> filesMatching(const std::filesystem::path& folder, std::string_view pattern);

}  // namespace pinplot
