// The status board served with Qt's HTTP server and its WebSocket upgrade. What a request gets
// is decided by the router the core gives; this side only carries it.
//
// Guards against pages and peers that misbehave, so the event thread (and so the intake) never
// waits on any of them:
// - at most kMostConnections connections at once; one more is closed at once;
// - a connection that sends nothing for kIdleMs is closed (a page's WebSocket excepted);
// - a page that does not read its WebSocket is sent nothing more until it has taken what it was
//   sent (so no backlog grows), and is closed once it has been behind for kStuckMs;
// - a request that has run past kMostRequestBytes without being read whole ends the connection.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/status_board_server.h"

class QWebSocket;

namespace pinplot {

class TileSource;
class BoardHttpServer;

class BoardTcpServer : public QTcpServer {
 public:
  static constexpr int kMostConnections = 256;
  static constexpr int kIdleMs = 10000;
  static constexpr int kSendBufferBytes = 64 * 1024;
  static constexpr qint64 kMostRequestBytes = 64 * 1024;
  explicit BoardTcpServer(QObject* parent = nullptr) : QTcpServer(parent) {}
  // A connection that became a page's WebSocket is no longer closed for its silence.
  void keepAlive(const QHostAddress& peer, quint16 port);

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  static std::string peerKey(const QHostAddress& peer, quint16 port);
  int open_ = 0;
  // The silence timer of each connection, by its peer's address and port.
  std::map<std::string, QPointer<QTimer>> idle_;
};

class QtStatusBoardServer : public StatusBoardServer {
 public:
  static constexpr int kStuckMs = 5000;

  // `tokens` makes the access tokens.
  explicit QtStatusBoardServer(std::function<std::string()> tokens);
  ~QtStatusBoardServer() override;
  QtStatusBoardServer(const QtStatusBoardServer&) = delete;
  QtStatusBoardServer& operator=(const QtStatusBoardServer&) = delete;

  std::string start(const std::string& host, int port, BoardRouter router) override;
  void stop() override;
  bool isServing() const override { return http_ != nullptr; }
  void publish(const std::string& board) override;
  std::string makeToken() override;
  std::vector<std::string> ownAddresses() const override;  // qt_own_addresses.cpp

  // The base map's tiles, or none (then /tiles/... answers 404 and the page shows no base map).
  void setTileSource(TileSource* tiles) { tiles_ = tiles; }
  // The port listened on (for a start on port 0, as tests do); 0 when not serving.
  int port() const;

 private:
  friend class BoardHttpServer;
  struct Page {
    QPointer<QWebSocket> socket;
    bool behind = false;
    QElapsedTimer behindFor;
  };
  void acceptPages();
  void welcome(QWebSocket* socket);
  void send(Page& page);
  QByteArray hello() const;

  std::unique_ptr<BoardHttpServer> http_;
  BoardTcpServer* tcp_ = nullptr;
  BoardRouter router_;
  std::function<std::string()> tokens_;
  QByteArray board_ = "{\"slots\":[]}";
  std::vector<Page> pages_;
  TileSource* tiles_ = nullptr;
};

}  // namespace pinplot
