#include "platform/qt/qt_status_board_server.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <map>
#include <set>

#include "platform/qt/qt_text.h"
#include "platform/tile_source.h"

// The page files are built into this library; naming them here keeps the linker from leaving
// them out of a program linked from it. Outside any namespace, as the macro requires.
static void initBoardResources() { Q_INIT_RESOURCE(status_board_page); }

namespace pinplot {

namespace {

const char* methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    default: return "OTHER";
  }
}

std::string bytes(const QByteArray& data) { return std::string(data.constData(), static_cast<std::size_t>(data.size())); }

// A page file from the program's resources (built in: no file system is read).
QByteArray pageFile(const PageFile& file) {
  QFile resource(QStringLiteral(":/board/") + QString::fromLatin1(file.name));
  return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

struct Answer {
  int status = 200;
  QByteArray mimeType = "text/plain; charset=utf-8";
  QByteArray body;
};

}  // namespace

// One connection's place among those counted: a child of its socket, so it goes when the socket
// goes, whoever deletes it (the HTTP server, or the WebSocket that took the socket over, which
// drops every signal connection made to the socket before).
class BoardConnection : public QObject {
 public:
  BoardConnection(BoardTcpServer& server, QTcpSocket* socket) : QObject(socket), server_(&server), socket_(socket) {
    peer_ = socket->peerAddress();
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, this, [this] { close(); });
    restart();
  }
  ~BoardConnection() override {
    if (server_) server_->forget(this);
  }
  BoardConnection(const BoardConnection&) = delete;
  BoardConnection& operator=(const BoardConnection&) = delete;

  void restart() {
    since_ = server_ ? server_->clock_.elapsed() : 0;
    deadline_.start(BoardTcpServer::kRequestMs);
  }
  void becomeWebSocket() {
    webSocket_ = true;
    deadline_.stop();
  }
  // Ends the connection now; it is no longer counted.
  void close() {
    if (server_) server_->forget(this);
    server_ = nullptr;
    deadline_.stop();
    socket_->abort();
    socket_->deleteLater();
  }
  void leftBy(BoardTcpServer* server) {
    if (server_ == server) server_ = nullptr;
  }

  QTcpSocket* socket() const { return socket_; }
  const QHostAddress& peer() const { return peer_; }
  bool webSocket() const { return webSocket_; }
  qint64 since() const { return since_; }

 private:
  BoardTcpServer* server_;
  QTcpSocket* socket_;
  QHostAddress peer_;
  QTimer deadline_;
  bool webSocket_ = false;
  qint64 since_ = 0;
};

BoardTcpServer::~BoardTcpServer() {
  for (BoardConnection* connection : open_) connection->leftBy(this);
  open_.clear();
}

void BoardTcpServer::forget(BoardConnection* connection) { open_.remove(connection); }

BoardConnection* BoardTcpServer::connectionOf(const QTcpSocket* socket) const {
  for (BoardConnection* connection : open_) {
    if (connection->socket() == socket) return connection;
  }
  return nullptr;
}

void BoardTcpServer::answered(QTcpSocket* socket) {
  if (BoardConnection* connection = connectionOf(socket)) connection->restart();
}

void BoardTcpServer::close(QTcpSocket* socket) {
  if (BoardConnection* connection = connectionOf(socket)) connection->close();
}

void BoardTcpServer::handOver(QWebSocket* page) {
  for (BoardConnection* connection : open_) {
    QTcpSocket* socket = connection->socket();
    if (connection->webSocket() || socket->peerAddress() != page->peerAddress() || socket->peerPort() != page->peerPort()) {
      continue;
    }
    connection->becomeWebSocket();
    // The WebSocket may leave its socket behind when it goes: the socket, and its place, go too.
    QPointer<QTcpSocket> taken(socket);
    QObject::connect(page, &QObject::destroyed, this, [this, taken] {
      if (taken) close(taken);
    });
    return;
  }
}

// The oldest connection that is no page's WebSocket, of `peer` or of any address, closed; false
// when there is none.
bool BoardTcpServer::closeOldestOf(const QHostAddress* peer) {
  BoardConnection* oldest = nullptr;
  for (BoardConnection* connection : open_) {
    if (connection->webSocket() || (peer && connection->peer() != *peer)) continue;
    if (!oldest || connection->since() < oldest->since()) oldest = connection;
  }
  if (!oldest) return false;
  oldest->close();
  return true;
}

// A place for one more connection from `peer`: within its own share, and then within all.
bool BoardTcpServer::makeRoomFor(const QHostAddress& peer) {
  std::map<QString, int> byAddress;
  for (const BoardConnection* connection : open_) ++byAddress[connection->peer().toString()];
  if (byAddress[peer.toString()] >= kMostPerAddress && !closeOldestOf(&peer)) return false;
  if (static_cast<int>(open_.size()) < kMostConnections) return true;
  // The address that holds the most gives up its oldest: a fair share for the others.
  QString busiest;
  int most = 0;
  for (const auto& [address, count] : byAddress) {
    if (count > most) {
      most = count;
      busiest = address;
    }
  }
  const QHostAddress busiestAddress(busiest);
  return closeOldestOf(&busiestAddress) || closeOldestOf(nullptr);
}

void BoardTcpServer::incomingConnection(qintptr descriptor) {
  if (!clock_.isValid()) clock_.start();
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor) || !makeRoomFor(socket->peerAddress())) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // A small buffer in the system, so a page that stops reading is soon seen to be behind.
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
  auto* connection = new BoardConnection(*this, socket);
  open_.push_back(connection);
  // A request is a few hundred bytes; one that runs past the limit unread is no page's.
  QObject::connect(socket, &QTcpSocket::readyRead, connection, [connection, socket] {
    if (socket->bytesAvailable() > kMostRequestBytes) connection->close();
  });
  addPendingConnection(socket);
}

class BoardHttpServer : public QAbstractHttpServer {
 public:
  explicit BoardHttpServer(QtStatusBoardServer& board) : board_(board) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const std::string path = bytes(request.url().path(QUrl::FullyEncoded).toUtf8());
    const std::string query = bytes(request.url().query(QUrl::FullyEncoded).toUtf8());
    const std::string cookie = bytes(request.value("cookie"));
    const std::string host = bytes(request.value("host"));
    const std::string origin = bytes(request.value("origin"));
    const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    const char* method = methodName(request.method());
    const Route route = board_.router_({method, path, query, cookie, host, origin});
    // Qt's server shows an upgrade here before it hands the connection to its WebSocket server:
    // one the router allows goes on; any other gets its refusal, and no WebSocket.
    if (upgrade && route.kind == RouteKind::LiveUpdates) return true;
    const Answer answer = upgrade && route.kind != RouteKind::Forbidden
                              ? Answer{404, "text/plain; charset=utf-8", "Not found\n"}
                              : answerFor(route);
    respond(request, socket, answer, route, host, std::string_view(method) == "HEAD");
    if (upgrade) {
      refusedUpgrades_.insert(socket);
      return false;
    }
    board_.tcp_->answered(socket);
    // A peer that takes none of its answers (pipelined requests it never reads) is cut off
    // before they pile up.
    if (socket->bytesToWrite() > BoardTcpServer::kMostUnsentBytes) board_.tcp_->close(socket);
    return true;
  }

  // Only an upgrade that was refused comes here: its answer is on its way, and the server then
  // closes the connection.
  void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override {
    if (refusedUpgrades_.erase(socket) == 0) socket->abort();
  }

 private:
  void respond(const QHttpServerRequest& request, QTcpSocket* socket, const Answer& answer, const Route& route,
               const std::string& host, bool headOnly) {
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader("Content-Type", answer.mimeType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("X-Frame-Options", "DENY");
    // Nothing from outside: the page may use only what the program serves, connect only to the
    // board's own WebSocket, and be framed by no other page. The Host is one the router checked.
    QByteArray policy =
        "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'; "
        "base-uri 'none'; form-action 'none'; connect-src 'self'";
    if (route.status != 403 && !host.empty()) policy += " ws://" + QByteArray::fromStdString(host);
    responder.writeHeader("Content-Security-Policy", policy);
    if (!route.setCookie.empty()) responder.writeHeader("Set-Cookie", QByteArray::fromStdString(route.setCookie));
    if (!headOnly) responder.writeBody(answer.body);
  }

  Answer answerFor(const Route& route) {
    switch (route.kind) {
      case RouteKind::PageFile: return {200, route.file->mimeType, pageFile(*route.file)};
      case RouteKind::BoardJson: return {200, "application/json", board_.board_};
      case RouteKind::ReplayJson: return {200, "application/json", QByteArray::fromStdString(route.body)};
      case RouteKind::Tile: return tileAnswer(route.tile);
      // A WebSocket request is taken before it gets here: a plain GET of it is no upgrade.
      case RouteKind::LiveUpdates: return {400, "text/plain; charset=utf-8", "WebSocket only\n"};
      default: return {route.status, "text/plain; charset=utf-8", statusText(route.kind)};
    }
  }

  Answer tileAnswer(const TileKey& key) {
    if (!board_.tiles_) return {404, "text/plain; charset=utf-8", "No base map\n"};
    const std::optional<MapTile> tile = board_.tiles_->tile(key.z, key.x, key.y);
    if (!tile) return {404, "text/plain; charset=utf-8", "No tile\n"};
    return {200, QByteArray::fromStdString(tile->mimeType), QByteArray::fromStdString(tile->bytes)};
  }

  static QByteArray statusText(RouteKind kind) {
    switch (kind) {
      case RouteKind::Forbidden: return "This status board answers only at its own address, with its access token\n";
      case RouteKind::MethodNotAllowed: return "The status board is read-only\n";
      default: return "Not found\n";
    }
  }

  QtStatusBoardServer& board_;
  std::set<QTcpSocket*> refusedUpgrades_;
};

QtStatusBoardServer::QtStatusBoardServer(std::function<std::string()> tokens) : tokens_(std::move(tokens)) {
  initBoardResources();
}

QtStatusBoardServer::~QtStatusBoardServer() { stop(); }

std::string QtStatusBoardServer::start(const std::string& host, int port, BoardRouter router) {
  stop();
  QHostAddress address;
  if (host == "localhost") address = QHostAddress::LocalHost;
  else if (!address.setAddress(QString::fromStdString(host))) return "\"" + host + "\" is not an IP address";
  http_ = std::make_unique<BoardHttpServer>(*this);
  // The listening socket belongs to the HTTP server, and ends with it.
  tcp_ = new BoardTcpServer(http_.get());
  if (!tcp_->listen(address, static_cast<quint16>(port))) {
    const std::string problem = fromQt(tcp_->errorString());
    stop();
    return problem;
  }
  router_ = std::move(router);
  http_->bind(tcp_);
  QObject::connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, http_.get(), [this] { acceptPages(); });
  return {};
}

void QtStatusBoardServer::stop() {
  for (Page& page : pages_) {
    if (page.socket) page.socket->abort();
    if (page.socket) page.socket->deleteLater();
  }
  pages_.clear();
  tcp_ = nullptr;
  http_.reset();
}

int QtStatusBoardServer::port() const { return tcp_ ? tcp_->serverPort() : 0; }

std::string QtStatusBoardServer::makeToken() { return tokens_(); }

QByteArray QtStatusBoardServer::hello() const {
  return QByteArray("{\"hello\":true,\"tiles\":") + (tiles_ ? "true" : "false") + "}";
}

// A page's WebSocket: its path, token, Host and Origin are checked as any request's (the upgrade
// was checked already; this holds whatever Qt's server lets through); one that fails is closed
// before anything is sent on it.
void QtStatusBoardServer::acceptPages() {
  while (http_ && http_->hasPendingWebSocketConnections()) {
    QWebSocket* socket = http_->nextPendingWebSocketConnection().release();
    socket->setParent(http_.get());
    if (tcp_) tcp_->handOver(socket);
    const QUrl url = socket->requestUrl();
    const std::string path = bytes(url.path(QUrl::FullyEncoded).toUtf8());
    const std::string query = bytes(url.query(QUrl::FullyEncoded).toUtf8());
    const QNetworkRequest& request = socket->request();
    const std::string cookie = bytes(request.rawHeader("Cookie"));
    const std::string host = bytes(request.rawHeader("Host"));
    const std::string origin = bytes(request.rawHeader("Origin"));
    const Route route = router_({"GET", path, query, cookie, host, origin});
    if (route.kind != RouteKind::LiveUpdates) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    welcome(socket);
  }
}

// What a page may send: nothing of its own (it only listens), in frames too small to hold much,
// taken a little at a time so that a flood on one connection waits its turn behind the others.
void QtStatusBoardServer::guard(QWebSocket* socket) {
  socket->setMaxAllowedIncomingFrameSize(kMostClientFrameBytes);
  socket->setMaxAllowedIncomingMessageSize(kMostClientFrameBytes);
  socket->setReadBufferSize(kWebSocketReadBytes);
  const auto refuse = [socket] { socket->abort(); };
  QObject::connect(socket, &QWebSocket::textFrameReceived, socket, refuse);
  QObject::connect(socket, &QWebSocket::binaryFrameReceived, socket, refuse);
  // Answers to its pings are what a page can still make the board write: one that leaves them
  // unread past the limit is closed.
  auto* unsent = new QTimer(socket);
  QObject::connect(unsent, &QTimer::timeout, socket, [socket] {
    if (socket->bytesToWrite() > BoardTcpServer::kMostUnsentBytes) socket->abort();
  });
  unsent->start(1000);
}

void QtStatusBoardServer::welcome(QWebSocket* socket) {
  guard(socket);
  QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
  // A page that was behind gets the newest picture once it has taken the last one.
  QObject::connect(socket, &QWebSocket::bytesWritten, socket, [this, socket] {
    for (Page& page : pages_) {
      if (page.socket == socket && page.behind && socket->bytesToWrite() == 0) send(page);
    }
  });
  socket->sendTextMessage(QString::fromUtf8(hello()));
  pages_.push_back({socket, false, {}});
  send(pages_.back());
}

void QtStatusBoardServer::send(Page& page) {
  if (page.socket->bytesToWrite() > 0) {
    if (!page.behind) page.behindFor.start();
    page.behind = true;
    if (page.behindFor.elapsed() > kStuckMs) page.socket->abort();
    return;
  }
  page.behind = false;
  page.socket->sendTextMessage(boardText_);
}

void QtStatusBoardServer::publish(const std::string& board) {
  board_ = QByteArray::fromStdString(board);
  boardText_ = QString::fromUtf8(board_);
  std::erase_if(pages_, [](const Page& page) { return page.socket.isNull(); });
  for (Page& page : pages_) send(page);
}

}  // namespace pinplot
