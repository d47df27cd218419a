#include "statusboard/board_routes.h"

#include <optional>

namespace pinplot {

namespace {

constexpr int kDeepestZoom = 30;

// The value after "name=" in a list of pairs split by `separator`, blanks after it skipped.
std::string pairValue(std::string_view pairs, std::string_view name, char separator) {
  while (!pairs.empty()) {
    const std::size_t end = pairs.find(separator);
    std::string_view pair = pairs.substr(0, end);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) break;
    pairs.remove_prefix(end + 1);
  }
  return {};
}

std::optional<int> smallNumber(std::string_view digits) {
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
  const std::size_t second = first == std::string_view::npos ? first : path.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto z = smallNumber(path.substr(0, first));
  const auto x = smallNumber(path.substr(first + 1, second - first - 1));
  const auto y = smallNumber(path.substr(second + 1));
  if (!z || !x || !y || *z > kDeepestZoom) return std::nullopt;
  const long long side = 1LL << *z;
  if (*x >= side || *y >= side) return std::nullopt;
  return TileKey{*z, *x, *y};
}

Route pathRoute(std::string_view path) {
  for (const PageFile& file : pageFiles()) {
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
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return difference == 0;
}

std::string queryValue(std::string_view query, std::string_view name) { return pairValue(query, name, '&'); }

std::string cookieValue(std::string_view cookie, std::string_view name) { return pairValue(cookie, name, ';'); }

Route routeRequest(const BoardRequest& request, std::string_view token) {
  bool setsCookie = false;
  if (!token.empty()) {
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
  route.status = httpStatus(route.kind);
  if (setsCookie && route.kind != RouteKind::NotFound) route.setCookie = tokenCookie(token);
  return route;
}

BoardRouter boardRouter(std::string token, ReplayAnswer replay) {
  return [token = std::move(token), replay = std::move(replay)](const BoardRequest& request) {
    Route route = routeRequest(request, token);
    if (route.kind != RouteKind::ReplayJson) return route;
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
    default: return 200;
  }
}

std::string tokenCookie(std::string_view token) {
  return std::string(kBoardCookieName) + "=" + std::string(token) + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace pinplot
