#include "updater/shown_text.h"

#include <algorithm>
#include <cstdio>

namespace pinfetch {

namespace {

constexpr std::string_view kHidden = "***";

// Where the host part begins: after "scheme://", or at the start of a text with no scheme.
std::size_t authorityStart(std::string_view url) {
  const std::size_t scheme = url.find("://");
  return scheme == std::string_view::npos ? 0 : scheme + 3;
}

std::string hideUserInfo(std::string_view url) {
  const std::size_t start = authorityStart(url);
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::size_t at = url.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(url);
  return std::string(url.substr(0, start)).append(kHidden).append(url.substr(at));
}

std::string hideQuery(std::string_view url) {
  const std::size_t query = url.find('?', authorityStart(url));
  if (query == std::string_view::npos) return std::string(url);
  const std::size_t fragment = std::min(url.find('#', query), url.size());
  return std::string(url.substr(0, query + 1)).append(kHidden).append(url.substr(fragment));
}

}  // namespace

std::string displayUrl(std::string_view url) { return hideQuery(hideUserInfo(url)); }

std::string shownText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

}  // namespace pinfetch
