// What the status board's server answers, decided from the request line and two headers alone.
// The answers are a fixed table; no part of a request's path ever names a file:
//
//   GET /                     the page                  GET /board.json       the slots now
//   GET /replay.json?at=UTC   the operation replayed at a moment (seconds since 1970), read-only
//   GET /board.js, /board.css the page's script, style  GET /live             WebSocket of updates
//   GET /leaflet/leaflet.js   the map library           GET /tiles/12/654/1430 a base map tile
//   GET /leaflet/leaflet.css                                 `z' `x-' `-y-' (y counted from the north)
//
// Every request must name the board in its Host header, and a browser's in its Origin too
// (BoardAccess). When a token is required, each request carries it as "?token=..." (the URL the operator
// opens) or in the cookie the page gets with its first answer, so the page's own requests, its
// map tiles and its WebSocket carry it without adding it to every URL.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status_board_server.h"

namespace pinplot {

inline constexpr const char* kBoardCookieName = "pinplot_board";
inline constexpr const char* kBoardLivePath = "/live";

const std::vector<PageFile>& pageFiles();

// Who may ask. A request's Host, and a browser's Origin whenever it sends one, must name the
// board itself: no other site's page (Origin) and no name of the attacker's that resolves to
// this computer (DNS rebinding: Host) reads the units. Anything else is refused (403).
struct BoardAccess {
  std::string token;               // "" when none is required
  int port = 8073;                 // the port the board listens on
  std::vector<std::string> hosts;  // the names and addresses it answers to (without the port)
  bool anyAddress = false;         // on every network: any IP address of this computer names it too
};
// The access of a board served at `address`: a loopback board answers to 127.0.0.1, localhost
// and [::1]; an address of one network to itself; a board on every network (0.0.0.0, ::) to any
// IP address; each with the names the operator listed.
BoardAccess boardAccess(const std::string& host, int port, std::string token, const std::vector<std::string>& names);
// "name", "name:port", "[v6]:port" as a Host header carries it; port 80 when none is given.
bool allowedHost(std::string_view host, const BoardAccess& access);
// "http://name:port" as a browser's Origin header carries it; "null" is no origin of the board.
bool allowedOrigin(std::string_view origin, const BoardAccess& access);

Route routeRequest(const BoardRequest& request, const BoardAccess& access);
// What /replay.json answers for a request's query.
using ReplayAnswer = std::function<std::string(std::string_view query)>;
// The router the server is given; without `replay`, /replay.json is not found. The replay is
// asked only for a request that passed every check a route of the board passes.
BoardRouter boardRouter(BoardAccess access, ReplayAnswer replay = {});
int httpStatus(RouteKind kind);
// The Set-Cookie value that carries the token for the page's later requests.
std::string tokenCookie(std::string_view token);

// Equal texts, compared in a time that does not depend on where they differ.
bool sameToken(std::string_view given, std::string_view expected);
// The value of `name` in a query ("a=1&token=xyz") or a Cookie header ("a=1; pinplot_board=xyz").
std::string queryValue(std::string_view query, std::string_view name);
std::string cookieValue(std::string_view cookie, std::string_view name);

}  // namespace pinplot
