// The status board's web server: serves the board's page on an address of this computer and
// pushes each new picture of the slots to every page that is open. The core decides what the
// picture holds and when it changed; the server only carries it.
#pragma once

#include <string>

namespace pinplot {

class StatusBoardServer {
 public:
  virtual ~StatusBoardServer() = default;
  // Listens on host:port, ending any board served before; every request must then carry
  // `token`, unless it is "". Gives "" when listening, else why it cannot.
  virtual std::string start(const std::string& host, int port, const std::string& token) = 0;
  // Closes the listening socket and every page's connection.
  virtual void stop() = 0;
  virtual bool isServing() const = 0;
  // The slots as the page shows them (JSON), sent to every open page and to each page that opens.
  virtual void publish(const std::string& board) = 0;
  // A new random access token, printable and safe in a URL and in the settings file.
  virtual std::string makeToken() = 0;
};

}  // namespace pinplot
