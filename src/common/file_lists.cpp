/*
 * Lists a folder's regular files whose names fit a pattern. The directory walk hands each name to
 * the pattern test, which splits the pattern at semicolons and accepts the first part that fits;
 * the names kept are then sorted.
 */
#include "common/file_lists.h"

#include <algorithm>

#include "common/text.h"

namespace pinplot {

namespace {

// One pattern without ";": "*" and "?" wildcards, letter case ignored.
bool matchesOne(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative match with one backtracking point, the last "*" seen.
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeName = n;
    } else if (starAt != std::string_view::npos) {
      // The last star takes one more character and matching resumes after it. For `aab` against
      // `*ab`, the star first takes nothing and `b` fails on the second `a`; it then takes one
      // `a`, and `ab` fits.
      p = starAt + 1;
      n = ++resumeName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
  if (trimBlanks(pattern).empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = pattern.find(';', start);
    const std::string one = trimBlanks(pattern.substr(start, end == std::string_view::npos ? end : end - start));
    // Empty parts are skipped, so `*.txt;` matches no more than `*.txt`.
    if (!one.empty() && matchesOne(name, one)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::vector<std::string> filesMatching(const std::filesystem::path& folder, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code error;
  // Errors land in `error` instead of being thrown: a failure midway ends the walk and keeps the
  // names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (matchesFilePattern(name, pattern)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  return names;
}

}  // namespace pinplot
