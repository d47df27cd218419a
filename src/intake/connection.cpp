/*
 * Cuts an address text into a host and what follows it, at the closing bracket or at a lone colon,
 * then checks the remainder as a port; a failed step rejects the whole text.
 */
#include "intake/connection.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"

namespace pinplot {

namespace {

std::optional<int> portNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  // Five digits at most, so the value stays within 99999 and stoi cannot overflow.
  const int port = std::stoi(std::string(digits));
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// "[host]" or "[host]:port"; the rest of the text after the bracket is given back in `rest`.
bool splitBracketed(std::string_view text, std::string_view& host, std::string_view& rest) {
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  host = text.substr(1, close - 1);
  rest = text.substr(close + 1);
  return rest.empty() || rest[0] == ':';
}

}  // namespace

std::optional<HostPort> parseHostPort(std::string_view text) {
  const std::string given = trimBlanks(text);
  // Kept whole unless a branch below cuts it: "::1" has two colons, so it is all host without a
  // port.
  std::string_view host = given;
  std::string_view rest;
  if (!given.empty() && given[0] == '[') {
    if (!splitBracketed(given, host, rest)) return std::nullopt;
  } else if (std::count(given.begin(), given.end(), ':') == 1) {
    const std::size_t colon = given.find(':');
    host = std::string_view(given).substr(0, colon);
    rest = std::string_view(given).substr(colon);
  }
  if (host.empty() || host.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  HostPort address{std::string(host), std::nullopt};
  if (rest.empty()) return address;
  // "host:" leaves ":" in rest, so the digits are empty and the text is refused, not read as
  // portless.
  address.port = portNumber(rest.substr(1));
  if (!address.port) return std::nullopt;
  return address;
}

}  // namespace pinplot
