/*
 * Reads and writes the status board's address as text: what an operator types, what the record
 * keeps and the URLs people open. parseBoardChoice and parseBoardSetting cut their text at blanks
 * with firstWord, then hand the pieces to the same address and name checks, so both accept the
 * same spellings. They differ in the second word, which is the names in a choice and the token in
 * a record. boardSettingText writes what parseBoardSetting reads, so a change to the order of the
 * parts must be made in both. Nothing here keeps state.
 */
#include "statusboard/board_address.h"

#include "common/text.h"

namespace pinplot {

namespace {

// What a host name or an IPv4 address is written with.
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
// What a token is written with: it goes into URLs, a cookie and the record as it is.
constexpr std::string_view kTokenCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

std::optional<int> portNumber(std::string_view text) {
  // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
  // check. A sign or a blank is refused as no digit.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The host of "host:port" with the brackets of an IPv6 host taken off; nothing when malformed.
std::optional<std::string> hostPart(std::string_view host) {
  if (host.starts_with('[')) {
    // At least three characters, so "[]" is refused; "[::1]" gives "::1".
    if (!host.ends_with(']') || host.size() < 3) return std::nullopt;
    const std::string_view inside = host.substr(1, host.size() - 2);
    if (inside.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return std::nullopt;
    return std::string(inside);
  }
  if (host.empty() || host.find_first_not_of(kNameCharacters) != std::string_view::npos) return std::nullopt;
  return std::string(host);
}

}  // namespace

std::optional<BoardAddress> parseBoardAddress(std::string_view text) {
  text = blanksTrimmed(text);
  // The last colon splits off the port, as an IPv6 host holds colons of its own: "[::1]:8080"
  // gives "[::1]" and "8080".
  const std::size_t colon = text.rfind(':');
  // An IPv6 address without brackets shows by its first and last colon being different ones. In
  // "::1" nothing tells whether the 1 ends the address or is a port.
  const bool bareIpv6 = colon != std::string_view::npos && !text.starts_with('[') &&
                        text.find(':') != colon;
  if (bareIpv6) return std::nullopt;
  BoardAddress address;
  const std::optional<int> port = portNumber(colon == std::string_view::npos ? text : text.substr(colon + 1));
  if (!port) return std::nullopt;
  address.port = *port;
  // A port alone keeps the default host of BoardAddress. ":8073" does not come this way: its host
  // is empty and hostPart refuses it.
  if (colon == std::string_view::npos) return address;
  const std::optional<std::string> host = hostPart(text.substr(0, colon));
  if (!host) return std::nullopt;
  address.host = *host;
  return address;
}

std::string boardAddressText(const BoardAddress& address) {
  // The host is kept without brackets, so a colon in it is what marks IPv6. The brackets must go
  // back on, or parseBoardAddress would refuse the text.
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool isLoopbackHost(std::string_view host) {
  // Compares text and looks up no name. parseBoardSetting lets a token be missing only where this
  // is true, so widening it also widens where a board runs without one.
  return host.starts_with("127.") || host == "::1" || iequals(host, "localhost");
}

std::string boardUrl(const BoardAddress& address, std::string_view token) {
  std::string url = "http://" + boardAddressText(address) + "/";
  if (!token.empty()) url += "?token=" + std::string(token);
  return url;
}

std::vector<std::string> boardUrls(const BoardAddress& address, std::string_view token,
                                   const std::vector<std::string>& own) {
  const bool everyIpv4 = address.host == "0.0.0.0";
  const bool everyNetwork = everyIpv4 || address.host == "::";
  std::vector<std::string> urls;
  if (everyNetwork) {
    for (const std::string& host : own) {
      if (everyIpv4 && host.find(':') != std::string::npos) continue;
      urls.push_back(boardUrl({host, address.port}, token));
    }
  }
  // With no own address known, the address as given stands in. The list is thus never empty, which
  // callers that take its front() rely on.
  if (urls.empty()) urls.push_back(boardUrl(address, token));
  return urls;
}

namespace {

// The first word of `text` and what follows it, blanks around each taken off.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  text = blanksTrimmed(text);
  const std::size_t blank = text.find(' ');
  // Both views point into the caller's text, which must outlive them.
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), blanksTrimmed(text.substr(blank + 1))};
}

// "a,b,c": the names, none empty; nothing when one holds a character no host name has.
std::optional<std::vector<std::string>> hostNames(std::string_view text) {
  std::vector<std::string> names;
  // An empty text skips the loop and gives an empty list, which is a valid answer and not a
  // failure.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name.empty() || name.find_first_not_of(kNameCharacters) != std::string_view::npos) {
      return std::nullopt;
    }
    names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // After "a," nothing is left and the loop would end as if the list were whole, so the trailing
    // comma is caught here. "a,,b" fails above on its empty name.
    if (text.empty()) return std::nullopt;
  }
  return names;
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

std::optional<BoardChoice> parseBoardChoice(std::string_view text) {
  const auto [addressText, rest] = firstWord(text);
  const std::optional<BoardAddress> address = parseBoardAddress(addressText);
  // A blank left in the rest means a third word, so "8073 a, b" is refused: names take commas
  // without blanks.
  if (!address || rest.find(' ') != std::string_view::npos) return std::nullopt;
  const std::optional<std::vector<std::string>> names = hostNames(rest);
  if (!names) return std::nullopt;
  return BoardChoice{*address, *names};
}

std::string boardSettingText(const BoardSetting& setting) {
  std::string text = boardAddressText(setting.address);
  if (!setting.token.empty()) text += " " + setting.token;
  // Names are written only behind a token, because the second word is read back as the token:
  // without one, "cp.local" would land in its place.
  if (!setting.token.empty() && !setting.names.empty()) text += " " + joinedNames(setting.names);
  return text;
}

std::optional<BoardSetting> parseBoardSetting(std::string_view text) {
  const auto [addressText, rest] = firstWord(text);
  const std::optional<BoardAddress> address = parseBoardAddress(addressText);
  if (!address) return std::nullopt;
  const auto [token, namesText] = firstWord(rest);
  // A board others reach is never served without its token, nor with one spoilt by an edit.
  if (token.find_first_not_of(kTokenCharacters) != std::string_view::npos) return std::nullopt;
  if (token.empty() && !isLoopbackHost(address->host)) return std::nullopt;
  BoardSetting setting{*address, std::string(token), {}};
  // Names that do not parse leave the list empty, all of them, but the setting still stands.
  // parseBoardChoice refuses them instead, as there an operator can correct the answer.
  if (const std::optional<std::vector<std::string>> names = hostNames(namesText)) setting.names = *names;
  return setting;
}

}  // namespace pinplot
