// Any bytes as a request to the status board and as the address the operator types: six lines
// (method, path, query, Cookie, Host, Origin) and a seventh, the board's record. Beyond the
// sanitizers' findings it checks after each run:
//   - a record or a typed address read back from its own text gives that text again;
//   - a request that does not name the board in its Host (or a browser's Origin) is refused,
//     and so is one without the token when one is required;
//   - a page file is only ever the table's own path, a tile only one inside its zoom level's grid;
//   - every answer's status is its route's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "statusboard/board_address.h"
#include "statusboard/board_routes.h"

namespace {

using namespace pinplot;

void check(bool holds) {
  if (!holds) std::abort();
}

std::vector<std::string_view> lines(std::string_view bytes, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  parts.push_back(bytes);
  parts.resize(count);
  return parts;
}

void checkRecord(std::string_view text) {
  if (const std::optional<BoardSetting> setting = parseBoardSetting(text)) {
    const std::string written = boardSettingText(*setting);
    const std::optional<BoardSetting> again = parseBoardSetting(written);
    check(again && boardSettingText(*again) == written);
  }
  if (const std::optional<BoardChoice> choice = parseBoardChoice(text)) {
    check(parseBoardAddress(boardAddressText(choice->address)).has_value());
    check(boardAddressText(*parseBoardAddress(boardAddressText(choice->address))) == boardAddressText(choice->address));
  }
}

void checkRoute(const BoardRequest& request, const BoardAccess& access) {
  const Route route = routeRequest(request, access);
  check(route.status == httpStatus(route.kind));
  if (route.kind == RouteKind::Forbidden) return;
  check(allowedHost(request.host, access) && allowedOrigin(request.origin, access));
  // Whatever names the board is an address or a name: never a path, a user or a second host.
  check(request.host.find_first_of("/@ \\?#") == std::string_view::npos);
  if (!access.token.empty()) {
    check(queryValue(request.query, "token") == access.token ||
          cookieValue(request.cookie, kBoardCookieName) == access.token);
  }
  if (route.kind == RouteKind::PageFile) check(route.file && request.path == route.file->path);
  if (route.kind == RouteKind::Tile) {
    check(route.tile.z >= 0 && route.tile.z <= 30);
    const long long side = 1LL << route.tile.z;
    check(route.tile.x >= 0 && route.tile.x < side && route.tile.y >= 0 && route.tile.y < side);
  }
  if (route.kind != RouteKind::NotFound && route.kind != RouteKind::MethodNotAllowed) {
    check(request.method == "GET" || request.method == "HEAD");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = lines(bytes, 7);
  checkRecord(parts[6]);
  const BoardRequest request{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
  const std::optional<BoardSetting> setting = parseBoardSetting(parts[6]);
  const BoardSetting board = setting ? *setting : BoardSetting{{"127.0.0.1", 8073}, "", {}};
  for (const std::string& token : {board.token, std::string("s3cret")}) {
    checkRoute(request, boardAccess(board.address.host, board.address.port, token, board.names));
  }
  return 0;
}
