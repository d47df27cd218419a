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

void BoardTcpServer::keepAlive(const QHostAddress& peer, quint16 port) {
  const auto found = idle_.find(peerKey(peer, port));
  if (found == idle_.end()) return;
  if (found->second) found->second->stop();
  idle_.erase(found);
}

std::string BoardTcpServer::peerKey(const QHostAddress& peer, quint16 port) {
  return fromQt(peer.toString()) + " " + std::to_string(port);
}

void BoardTcpServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor) || open_ >= kMostConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++open_;
  // A small buffer in the system, so a page that stops reading is soon seen to be behind.
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
  const std::string key = peerKey(socket->peerAddress(), socket->peerPort());
  QObject::connect(socket, &QObject::destroyed, this, [this, key] {
    --open_;
    idle_.erase(key);
  });
  // Silence ends the connection; anything received starts the count again. The timer belongs to
  // the socket, wherever the socket goes (a WebSocket takes it over).
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  // Deleted here too: the HTTP server forgets a connection whose request it could not read
  // (a header past its parser's limit) without closing it.
  QObject::connect(idle, &QTimer::timeout, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  // A request is a few hundred bytes; one that runs past the limit unread is no page's.
  QObject::connect(socket, &QTcpSocket::readyRead, idle, [idle, socket] {
    idle->start();
    if (socket->bytesAvailable() <= kMostRequestBytes) return;
    socket->abort();
    socket->deleteLater();
  });
  idle->start(kIdleMs);
  idle_[key] = idle;
  addPendingConnection(socket);
}

class BoardHttpServer : public QAbstractHttpServer {
 public:
  explicit BoardHttpServer(QtStatusBoardServer& board) : board_(board) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    // Qt's server shows an upgrade here too before it hands the connection to its WebSocket
    // server, which answers it; its path and token are checked once it is a WebSocket.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) return true;
    const std::string path = bytes(request.url().path(QUrl::FullyEncoded).toUtf8());
    const std::string query = bytes(request.url().query(QUrl::FullyEncoded).toUtf8());
    const std::string cookie = bytes(request.value("cookie"));
    const char* method = methodName(request.method());
    const Route route = board_.router_({method, path, query, cookie});
    const Answer answer = answerFor(route);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader("Content-Type", answer.mimeType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    // Nothing from outside: the page may use only what the program serves.
    responder.writeHeader("Content-Security-Policy",
                          "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
                          "connect-src 'self' ws: wss:");
    if (!route.setCookie.empty()) responder.writeHeader("Set-Cookie", QByteArray::fromStdString(route.setCookie));
    if (std::string_view(method) != "HEAD") responder.writeBody(answer.body);
    return true;
  }

  void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override { socket->abort(); }

 private:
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
      case RouteKind::Forbidden: return "This status board needs its access token\n";
      case RouteKind::MethodNotAllowed: return "The status board is read-only\n";
      default: return "Not found\n";
    }
  }

  QtStatusBoardServer& board_;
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

// A page's WebSocket: its path and token are checked as any request's; one that fails is
// closed before anything is sent on it.
void QtStatusBoardServer::acceptPages() {
  while (http_ && http_->hasPendingWebSocketConnections()) {
    QWebSocket* socket = http_->nextPendingWebSocketConnection().release();
    const QUrl url = socket->requestUrl();
    const std::string path = bytes(url.path(QUrl::FullyEncoded).toUtf8());
    const std::string query = bytes(url.query(QUrl::FullyEncoded).toUtf8());
    const std::string cookie = bytes(socket->request().rawHeader("Cookie"));
    const Route route = router_({"GET", path, query, cookie});
    if (route.kind != RouteKind::LiveUpdates) {
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
      socket->deleteLater();
      continue;
    }
    welcome(socket);
  }
}

void QtStatusBoardServer::welcome(QWebSocket* socket) {
  if (tcp_) tcp_->keepAlive(socket->peerAddress(), socket->peerPort());
  socket->setParent(http_.get());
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
  page.socket->sendTextMessage(QString::fromUtf8(board_));
}

void QtStatusBoardServer::publish(const std::string& board) {
  board_ = QByteArray::fromStdString(board);
  std::erase_if(pages_, [](const Page& page) { return page.socket.isNull(); });
  for (Page& page : pages_) send(page);
}

}  // namespace pinplot
