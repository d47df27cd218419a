#include "statusboard/board_address.h"

#include "common/text.h"

namespace pinplot {

namespace {

std::optional<int> portNumber(std::string_view text) {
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
    if (!host.ends_with(']') || host.size() < 3) return std::nullopt;
    return std::string(host.substr(1, host.size() - 2));
  }
  if (host.empty() || host.find_first_of(":[] ") != std::string_view::npos) return std::nullopt;
  return std::string(host);
}

}  // namespace

std::optional<BoardAddress> parseBoardAddress(std::string_view text) {
  text = blanksTrimmed(text);
  const std::size_t colon = text.rfind(':');
  const bool bareIpv6 = colon != std::string_view::npos && !text.starts_with('[') &&
                        text.find(':') != colon;
  if (bareIpv6) return std::nullopt;
  BoardAddress address;
  const std::optional<int> port = portNumber(colon == std::string_view::npos ? text : text.substr(colon + 1));
  if (!port) return std::nullopt;
  address.port = *port;
  if (colon == std::string_view::npos) return address;
  const std::optional<std::string> host = hostPart(text.substr(0, colon));
  if (!host) return std::nullopt;
  address.host = *host;
  return address;
}

std::string boardAddressText(const BoardAddress& address) {
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool isLoopbackHost(std::string_view host) {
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
  if (urls.empty()) urls.push_back(boardUrl(address, token));
  return urls;
}

std::string boardSettingText(const BoardSetting& setting) {
  std::string text = boardAddressText(setting.address);
  if (!setting.token.empty()) text += " " + setting.token;
  return text;
}

std::optional<BoardSetting> parseBoardSetting(std::string_view text) {
  text = blanksTrimmed(text);
  const std::size_t blank = text.find(' ');
  const std::optional<BoardAddress> address = parseBoardAddress(text.substr(0, blank));
  if (!address) return std::nullopt;
  BoardSetting setting{*address, ""};
  if (blank != std::string_view::npos) setting.token = std::string(blanksTrimmed(text.substr(blank + 1)));
  return setting;
}

}  // namespace pinplot
