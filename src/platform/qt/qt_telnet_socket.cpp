#include "platform/qt/qt_telnet_socket.h"

#include "common/error.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

QtTelnetSocket::QtTelnetSocket() {
  QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
    if (onDataArrival) onDataArrival();
  });
  QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
    if (onConnected) onConnected();
  });
  QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] {
    if (!closing_ && onClosed) onClosed();
  });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError error) {
    // The server closing the line is told by onClosed, not as an error.
    if (error == QAbstractSocket::RemoteHostClosedError || closing_ || !onError) return;
    onError(fromQt(socket_.errorString()));
  });
}

void QtTelnetSocket::connect(const std::string& host, int port) {
  closing_ = true;
  socket_.abort();
  closing_ = false;
  socket_.connectToHost(toQt(host), static_cast<quint16>(port));
}

void QtTelnetSocket::close() {
  closing_ = true;
  socket_.close();
  closing_ = false;
}

bool QtTelnetSocket::isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

std::size_t QtTelnetSocket::bytesAvailable() const { return static_cast<std::size_t>(socket_.bytesAvailable()); }

char QtTelnetSocket::readChar() {
  char c = 0;
  if (!socket_.getChar(&c)) throw PinplotError(kInputPastEnd);
  return c;
}

void QtTelnetSocket::send(const std::string& text) {
  if (socket_.state() != QAbstractSocket::ConnectedState) return;
  socket_.write(text.data(), static_cast<qint64>(text.size()));
}


}  // namespace pinplot
