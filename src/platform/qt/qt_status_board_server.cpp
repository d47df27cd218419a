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
#include "platform/sodium/sodium_token.h"
#include "platform/tile_source.h"
#include "statusboard/board_routes.h"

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

// The page files, read once from the program's resources.
std::map<std::string, QByteArray> loadPageFiles() {
  std::map<std::string, QByteArray> files;
  for (const PageFile& file : pageFiles()) {
    QFile resource(QStringLiteral(":/board/") + QString::fromLatin1(file.name));
    if (resource.open(QIODevice::ReadOnly)) files[file.name] = resource.readAll();
  }
  return files;
}

struct Answer {
  int status = 200;
  QByteArray mimeType = "text/plain; charset=utf-8";
  QByteArray body;
};

}  // namespace

void BoardTcpServer::keepAlive(const QHostAddress& peer, quint16 port) {
  for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
    if (socket->peerPort() != port || socket->peerAddress() != peer) continue;
    for (QTimer* timer : socket->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) timer->stop();
  }
}

void BoardTcpServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor) || open_ >= kMostConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++open_;
  QObject::connect(socket, &QObject::destroyed, this, [this] { --open_; });
  // Silence ends the connection; anything received starts the count again.
  auto* idle = new QTimer(socket);
  idle->setSingleShot(true);
  QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); socket->deleteLater(); });
  QObject::connect(socket, &QTcpSocket::readyRead, idle, [idle] { idle->start(); });
  idle->start(kIdleMs);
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
    const char* method = methodName(request.method());
    const Route route = routeRequest({method, path, query, cookie}, board_.token_);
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
    if (route.setsCookie) responder.writeHeader("Set-Cookie", QByteArray::fromStdString(tokenCookie(board_.token_)));
    if (std::string_view(method) != "HEAD") responder.writeBody(answer.body);
    return true;
  }

  void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override { socket->abort(); }

 private:
  Answer answerFor(const Route& route) {
    switch (route.kind) {
      case RouteKind::PageFile: return {200, route.file->mimeType, board_.files_[route.file->name]};
      case RouteKind::BoardJson: return {200, "application/json", board_.board_};
      case RouteKind::Tile: return tileAnswer(route.tile);
      // A WebSocket request is taken before it gets here: a plain GET of it is no upgrade.
      case RouteKind::LiveUpdates: return {400, "text/plain; charset=utf-8", "WebSocket only\n"};
      default: return {httpStatus(route.kind), "text/plain; charset=utf-8", statusText(route.kind)};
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

QtStatusBoardServer::QtStatusBoardServer() {
  initBoardResources();
  files_ = loadPageFiles();
}

QtStatusBoardServer::~QtStatusBoardServer() { stop(); }

std::string QtStatusBoardServer::start(const std::string& host, int port, const std::string& token) {
  stop();
  QHostAddress address;
  if (host == "localhost") address = QHostAddress::LocalHost;
  else if (!address.setAddress(QString::fromStdString(host))) return "\"" + host + "\" is not an IP address";
  auto tcp = std::make_unique<BoardTcpServer>();
  if (!tcp->listen(address, static_cast<quint16>(port))) return fromQt(tcp->errorString());
  token_ = token;
  http_ = std::make_unique<BoardHttpServer>(*this);
  tcp_ = tcp.release();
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

std::string QtStatusBoardServer::makeToken() { return sodiumToken(); }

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
    const Route route = routeRequest({"GET", path, query, cookie}, token_);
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
