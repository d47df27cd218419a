// The status board served with Qt's HTTP server and its WebSocket upgrade. What a request gets
// is decided by the router the core gives; this side only carries it.
//
// Guards against pages and peers that misbehave, so the event thread (and so the intake) never
// waits on any of them and no peer holds memory without bound:
// - at most kMostConnections connections at once and kMostPerAddress from one address; one more
//   takes the place of the oldest that is no page's WebSocket (of the address that holds the
//   most), so slow or idle connections cannot lock a real page out;
// - every connection, a page's WebSocket included, is counted until it is really gone;
// - a request must arrive whole within kRequestMs of the connection or of the last answer,
//   however slowly its bytes trickle in (a page's WebSocket excepted);
// - a request that has run past kMostRequestBytes without being read whole ends the connection,
//   and so does a peer with more than kMostUnsentBytes of answers it has not taken (pipelined
//   requests it never reads);
// - a page's WebSocket takes frames and messages of kMostClientFrameBytes at most, a little of
//   its input at a time, and none of its own messages (the page sends none);
// - a page that does not read its WebSocket is sent nothing more until it has taken what it was
//   sent (so no backlog grows), and is closed once it has been behind for kStuckMs.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/status_board_server.h"

class QTcpSocket;
class QWebSocket;

namespace pinplot {

class TileSource;
class BoardHttpServer;
class BoardConnection;

class BoardTcpServer : public QTcpServer {
 public:
  static constexpr int kMostConnections = 256;
  static constexpr int kMostPerAddress = 32;
  static constexpr int kRequestMs = 10000;
  static constexpr int kSendBufferBytes = 64 * 1024;
  static constexpr qint64 kMostRequestBytes = 64 * 1024;
  static constexpr qint64 kMostUnsentBytes = 1024 * 1024;
  explicit BoardTcpServer(QObject* parent = nullptr) : QTcpServer(parent) {}
  ~BoardTcpServer() override;
  BoardTcpServer(const BoardTcpServer&) = delete;
  BoardTcpServer& operator=(const BoardTcpServer&) = delete;
  // A request of the connection was answered: it has kRequestMs again for the next one.
  void answered(QTcpSocket* socket);
  // The connection became `page`, a WebSocket: no deadline; it is counted until the WebSocket ends.
  void handOver(QWebSocket* page);
  // Ends the connection now.
  void close(QTcpSocket* socket);
  // The connections open now.
  int connections() const { return static_cast<int>(open_.size()); }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  friend class BoardConnection;
  BoardConnection* connectionOf(const QTcpSocket* socket) const;
  bool makeRoomFor(const QHostAddress& peer);
  bool closeOldestOf(const QHostAddress* peer);
  void forget(BoardConnection* connection);
  std::list<BoardConnection*> open_;
  QElapsedTimer clock_;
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
  static constexpr int kMostClientFrameBytes = 1024;
  static constexpr qint64 kWebSocketReadBytes = 16 * 1024;
  struct Page {
    QPointer<QWebSocket> socket;
    bool behind = false;
    QElapsedTimer behindFor;
  };
  void acceptPages();
  void welcome(QWebSocket* socket);
  void guard(QWebSocket* socket);
  void send(Page& page);
  QByteArray hello() const;

  std::unique_ptr<BoardHttpServer> http_;
  BoardTcpServer* tcp_ = nullptr;
  BoardRouter router_;
  std::function<std::string()> tokens_;
  QByteArray board_ = "{\"slots\":[]}";
  // The same picture as the text every page is sent, made once per change.
  QString boardText_ = QStringLiteral("{\"slots\":[]}");
  std::vector<Page> pages_;
  TileSource* tiles_ = nullptr;
};

}  // namespace pinplot
