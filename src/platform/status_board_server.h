// The status board's web server: serves the board's page on an address of this computer and
// pushes each new picture of the slots to every page that is open. The core decides what each
// request gets (its router) and what the picture holds; the server only carries them.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/tile_source.h"

namespace pinplot {

// A request as received: the method, the path still percent-encoded, the query after the '?',
// and the Cookie, Host and Origin headers ("" when absent).
struct BoardRequest {
  std::string_view method;
  std::string_view path;
  std::string_view query;
  std::string_view cookie;
  std::string_view host;
  std::string_view origin;
};

enum class RouteKind { PageFile, BoardJson, ReplayJson, Tile, LiveUpdates, NotFound, Forbidden, MethodNotAllowed };

// One of the program's own page files: the path it is served at, its name among the program's
// resources, and its media type.
struct PageFile {
  const char* path;
  const char* name;
  const char* mimeType;
};

// What a request gets.
struct Route {
  RouteKind kind = RouteKind::NotFound;
  int status = 404;                // the HTTP status of the answer
  const PageFile* file = nullptr;  // for PageFile
  TileKey tile;                    // for Tile
  std::string setCookie;           // a Set-Cookie value to send with the answer, "" for none
  std::string body;                // for ReplayJson: the answer, made by the router
};

using BoardRouter = std::function<Route(const BoardRequest& request)>;

class StatusBoardServer {
 public:
  virtual ~StatusBoardServer() = default;
  // Listens on host:port, ending any board served before; each request, the WebSocket's
  // included, gets what `router` decides. Gives "" when listening, else why it cannot.
  virtual std::string start(const std::string& host, int port, BoardRouter router) = 0;
  // Closes the listening socket and every page's connection.
  virtual void stop() = 0;
  virtual bool isServing() const = 0;
  // The slots as the page shows them (JSON), sent to every open page and to each page that opens.
  virtual void publish(const std::string& board) = 0;
  // A new random access token, printable and safe in a URL and in the settings file.
  virtual std::string makeToken() = 0;
  // The addresses other machines reach this one by (not the loopback), IPv4 first: a board on
  // 0.0.0.0 is opened at one of them.
  virtual std::vector<std::string> ownAddresses() const = 0;
};

}  // namespace pinplot
