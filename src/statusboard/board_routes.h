// What the status board's server answers, decided from the request line and two headers alone.
// The answers are a fixed table; no part of a request's path ever names a file:
//
//   GET /                     the page                  GET /board.json       the slots now
//   GET /replay.json?at=UTC   the operation replayed at a moment (seconds since 1970), read-only
//   GET /board.js, /board.css the page's script, style  GET /live             WebSocket of updates
//   GET /leaflet/leaflet.js   the map library           GET /tiles/12/654/1430 a base map tile
//   GET /leaflet/leaflet.css                                 `z' `x-' `-y-' (y counted from the north)
//
// When a token is required, each request carries it as "?token=..." (the URL the operator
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

// `token` "" when none is required.
Route routeRequest(const BoardRequest& request, std::string_view token);
// What /replay.json answers for a request's query.
using ReplayAnswer = std::function<std::string(std::string_view query)>;
// The router the server is given; without `replay`, /replay.json is not found.
BoardRouter boardRouter(std::string token, ReplayAnswer replay = {});
int httpStatus(RouteKind kind);
// The Set-Cookie value that carries the token for the page's later requests.
std::string tokenCookie(std::string_view token);

// Equal texts, compared in a time that does not depend on where they differ.
bool sameToken(std::string_view given, std::string_view expected);
// The value of `name` in a query ("a=1&token=xyz") or a Cookie header ("a=1; pinplot_board=xyz").
std::string queryValue(std::string_view query, std::string_view name);
std::string cookieValue(std::string_view cookie, std::string_view name);

}  // namespace pinplot
