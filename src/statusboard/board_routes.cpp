/*
 * Decides what each request to the board is answered with, without reading a file or a socket
 * itself. boardAccess turns the served address into the names a request may use, and boardRouter
 * keeps that access inside the function it returns. For each request that function runs
 * routeRequest, which checks Host and Origin, then the token, then the method, and only then looks
 * up the path. The order matters: a caller without the token gets the same 403 whatever path or
 * method it tries. The replay's body is made last, once the route is settled.
 */
#include "statusboard/board_routes.h"

#include <optional>

#include "common/text.h"
#include "statusboard/board_address.h"

namespace pinplot {

namespace {

// Keeps a level's grid inside an int: at zoom 30 a side has 1073741824 tiles, and the highest x or
// y is one less.
constexpr int kDeepestZoom = 30;

// The value after "name=" in a list of pairs split by `separator`, blanks after it skipped.
std::string pairValue(std::string_view pairs, std::string_view name, char separator) {
  while (!pairs.empty()) {
    const std::size_t end = pairs.find(separator);
    std::string_view pair = pairs.substr(0, end);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The "=" must follow the name at once, so "tokens=1" does not answer for "token". The first
    // match wins, and its value is returned as written, with no percent decoding.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) break;
    pairs.remove_prefix(end + 1);
  }
  // A missing name and an empty value look the same to the caller.
  return {};
}

std::optional<int> smallNumber(std::string_view digits) {
  // Ten digits fit a long long with room to spare, so the sum cannot overflow before it is
  // compared with the largest int below.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 0x7fffffff) return std::nullopt;
  return static_cast<int>(value);
}

// "/tiles/z/x/y" with x and y inside the zoom level's grid.
std::optional<TileKey> tileKey(std::string_view path) {
  constexpr std::string_view prefix = "/tiles/";
  if (!path.starts_with(prefix)) return std::nullopt;
  path.remove_prefix(prefix.size());
  const std::size_t first = path.find('/');
  // With no first slash the search stops here, since npos + 1 would wrap to 0 and start over. In
  // "12/654/1430" the slashes are at 2 and 6; a third one would fall into y and fail as no digit.
  const std::size_t second = first == std::string_view::npos ? first : path.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto z = smallNumber(path.substr(0, first));
  const auto x = smallNumber(path.substr(first + 1, second - first - 1));
  const auto y = smallNumber(path.substr(second + 1));
  if (!z || !x || !y || *z > kDeepestZoom) return std::nullopt;
  // Zoom 12 has 4096 tiles a side, so 654 and 1430 are inside; zoom 0 has the single tile 0/0.
  // long long keeps the shift and the comparisons clear of int's limit.
  const long long side = 1LL << *z;
  if (*x >= side || *y >= side) return std::nullopt;
  return TileKey{*z, *x, *y};
}

Route pathRoute(std::string_view path) {
  for (const PageFile& file : pageFiles()) {
    // The whole path must match. The route keeps a pointer to the entry, which stays good because
    // pageFiles returns one static list.
    if (path == file.path) return {RouteKind::PageFile, 200, &file};
  }
  if (path == "/board.json") return {RouteKind::BoardJson, 200};
  if (path == "/replay.json") return {RouteKind::ReplayJson, 200};
  if (path == kBoardLivePath) return {RouteKind::LiveUpdates, 200};
  if (const std::optional<TileKey> tile = tileKey(path)) return {RouteKind::Tile, 200, nullptr, *tile};
  return {RouteKind::NotFound, 404};
}

}  // namespace

const std::vector<PageFile>& pageFiles() {
  // Built on the first call and not changed after, as routes point into it.
  static const std::vector<PageFile> files = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"/board.js", "board.js", "text/javascript; charset=utf-8"},
      {"/board.css", "board.css", "text/css; charset=utf-8"},
      {"/leaflet/leaflet.js", "leaflet.js", "text/javascript; charset=utf-8"},
      {"/leaflet/leaflet.css", "leaflet.css", "text/css; charset=utf-8"},
  };
  return files;
}

bool sameToken(std::string_view given, std::string_view expected) {
  // Every byte of the expected token is visited whatever the given one holds, so the time
  // tells nothing of how much of a guess was right.
  unsigned difference = given.size() == expected.size() ? 0U : 1U;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Past the end of a shorter guess a 0 is compared; the length difference is already noted, so
    // the result stays unequal. Bytes beyond the expected length are not read.
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return difference == 0;
}

std::string queryValue(std::string_view query, std::string_view name) { return pairValue(query, name, '&'); }

std::string cookieValue(std::string_view cookie, std::string_view name) { return pairValue(cookie, name, ';'); }

namespace {

// Four numbers of 0 to 255 split by dots, and nothing else.
bool isIpv4Literal(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = text.find('.');
    // The first three parts need a dot after them and the fourth must have none: "10.0.0" fails at
    // its third part, "10.0.0.5.1" at its fourth.
    if ((dot == std::string_view::npos) != (part == 3)) return false;
    const std::string_view number = text.substr(0, dot);
    const std::optional<int> value = smallNumber(number);
    if (!value || *value > 255 || number.size() > 3) return false;
    if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
  }
  return true;
}

bool isIpv6Literal(std::string_view text) {
  // The colon tells an address from a host name, which cannot hold one. How the digits are grouped
  // is not checked.
  if (text.size() < 2 || text.find(':') == std::string_view::npos) return false;
  for (const char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != ':' && c != '.') return false;
  }
  return true;
}

// A Host value split into its name (an IPv6 address without its brackets) and port.
struct HostAndPort {
  std::string_view name;
  int port = 80;
};

std::optional<HostAndPort> splitHost(std::string_view host) {
  HostAndPort split;
  std::string_view rest;
  // "[::1]:8073" gives the name "::1" and the rest ":8073". The name is a view into the header's
  // text, which must outlive the result.
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    split.name = host.substr(1, close - 1);
    rest = host.substr(close + 1);
    if (!isIpv6Literal(split.name)) return std::nullopt;
  } else {
    // The first colon ends a name, so "::1" without brackets leaves an empty name and is refused
    // below.
    const std::size_t colon = host.find(':');
    split.name = host.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
  }
  if (split.name.empty()) return std::nullopt;
  if (rest.empty()) return split;
  // Anything but a port after the name is refused, such as "[::1]x"; so is a colon with no digits
  // behind it.
  if (!rest.starts_with(':')) return std::nullopt;
  const std::optional<int> port = smallNumber(rest.substr(1));
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  split.port = *port;
  return split;
}

bool isEveryNetwork(std::string_view host) { return host == "0.0.0.0" || host == "::"; }

}  // namespace

BoardAccess boardAccess(const std::string& host, int port, std::string token, const std::vector<std::string>& names) {
  BoardAccess access{std::move(token), port, {}, isEveryNetwork(host)};
  if (isLoopbackHost(host) || access.anyAddress) access.hosts = {"127.0.0.1", "localhost", "::1"};
  // The address itself is added unless it stands for every network; there anyAddress does the
  // work. A loopback host may then be listed twice, which only repeats a comparison.
  if (!access.anyAddress) access.hosts.push_back(host);
  access.hosts.insert(access.hosts.end(), names.begin(), names.end());
  return access;
}

bool allowedHost(std::string_view host, const BoardAccess& access) {
  const std::optional<HostAndPort> split = splitHost(host);
  // A Host without a port counts as port 80, so "cp.local" alone passes only on a board listening
  // there.
  if (!split || split->port != access.port) return false;
  for (const std::string& name : access.hosts) {
    if (iequals(split->name, name)) return true;
  }
  // On every network an address in figures is accepted because rebinding needs a name to resolve.
  // A name that is not listed is still refused.
  return access.anyAddress && (isIpv4Literal(split->name) || isIpv6Literal(split->name));
}

bool allowedOrigin(std::string_view origin, const BoardAccess& access) {
  constexpr std::string_view scheme = "http://";
  if (origin.empty()) return true;
  if (!origin.starts_with(scheme)) return false;
  origin.remove_prefix(scheme.size());
  // An origin is scheme, host and port alone; "host:port/..." is none.
  if (origin.find_first_of("/?#@") != std::string_view::npos) return false;
  return allowedHost(origin, access);
}

Route routeRequest(const BoardRequest& request, const BoardAccess& access) {
  if (!allowedHost(request.host, access) || !allowedOrigin(request.origin, access)) {
    return {RouteKind::Forbidden, httpStatus(RouteKind::Forbidden)};
  }
  const std::string_view token = access.token;
  bool setsCookie = false;
  if (!token.empty()) {
    // Either place may carry the token, and a wrong one in the query does not spoil a good cookie.
    // Only a token from the query sets the cookie, so later requests that bring the cookie are not
    // sent it again.
    const bool inQuery = sameToken(queryValue(request.query, "token"), token);
    if (!inQuery && !sameToken(cookieValue(request.cookie, kBoardCookieName), token)) {
      return {RouteKind::Forbidden, httpStatus(RouteKind::Forbidden)};
    }
    setsCookie = inQuery;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    return {RouteKind::MethodNotAllowed, httpStatus(RouteKind::MethodNotAllowed)};
  }
  Route route = pathRoute(request.path);
  // The status comes from httpStatus, which replaces the one pathRoute filled in; a change to a
  // status belongs there.
  route.status = httpStatus(route.kind);
  if (setsCookie && route.kind != RouteKind::NotFound) route.setCookie = tokenCookie(token);
  return route;
}

BoardRouter boardRouter(BoardAccess access, ReplayAnswer replay) {
  // The function owns its copies of the access and the replay, so it can outlive the caller's.
  // Whatever the replay itself refers to must still live as long as the router.
  return [access = std::move(access), replay = std::move(replay)](const BoardRequest& request) {
    Route route = routeRequest(request, access);
    if (route.kind != RouteKind::ReplayJson) return route;
    // A fresh Route, so no cookie goes out with this 404, as with the other paths not found.
    if (!replay) return Route{RouteKind::NotFound, httpStatus(RouteKind::NotFound)};
    route.body = replay(request.query);
    return route;
  };
}

int httpStatus(RouteKind kind) {
  switch (kind) {
    case RouteKind::Forbidden: return 403;
    case RouteKind::NotFound: return 404;
    case RouteKind::MethodNotAllowed: return 405;
    // A new kind that refuses a request needs a case of its own, or it is answered with 200.
    default: return 200;
  }
}

std::string tokenCookie(std::string_view token) {
  // Path=/ lets the tiles and the live connection carry the cookie, HttpOnly keeps it from
  // scripts, and SameSite=Strict keeps browsers from sending it with requests other sites start.
  // With no expiry given, it lasts for the browser's session.
  return std::string(kBoardCookieName) + "=" + std::string(token) + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace pinplot
