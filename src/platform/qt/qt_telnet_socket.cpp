/*
 * Turns one QTcpSocket's signals into listener calls and hands out received bytes singly. Bytes
 * given back are read before the socket's own buffer, and bytesAvailable() counts both. closing_
 * is raised around each abort(), because the disconnected signal can fire inside that call and
 * would pass for the server hanging up.
 */
#include "platform/qt/qt_telnet_socket.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "common/error.h"
#include "platform/device_listener.h"
#include "platform/qt/qt_socket_errors.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

QtTelnetSocket::QtTelnetSocket() {
  socket_.setReadBufferSize(kMostReceivedWaiting);
  QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
    if (listener_) listener_->telnetDataArrived();
  });
  QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
    if (listener_) listener_->telnetConnected();
  });
  QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] {
    if (!closing_ && listener_) listener_->telnetClosedByPeer();
  });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_,
                   [this](QAbstractSocket::SocketError error) { failed(error); });
}

// The server closing the line is told as the connection's end (disconnected), not as an error.
void QtTelnetSocket::failed(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError || closing_ || !listener_) return;
  // Copied before abort(), which closes the device and can clear its error text.
  const DeviceFailure failure{socketErrorNumber(error), fromQt(socket_.errorString())};
  // A failure of a live connection ends it here, so the listener sees no second end.
  closing_ = true;
  socket_.abort();
  closing_ = false;
  // Comes last, with closing_ lowered again, so a listener that reconnects from here still hears
  // of the new connection.
  listener_->telnetFailed(failure);
}

void QtTelnetSocket::connect(const std::string& host, int port) {
  close();
  socket_.connectToHost(toQt(host), static_cast<quint16>(port));
}

// Leaves givenBack_ alone, so bytes put back stay readable and come before those of the next
// connection.
void QtTelnetSocket::close() {
  closing_ = true;
  socket_.abort();
  closing_ = false;
}

bool QtTelnetSocket::isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

std::size_t QtTelnetSocket::bytesAvailable() const {
  return givenBack_.size() - givenBackRead_ + static_cast<std::size_t>(socket_.bytesAvailable());
}

char QtTelnetSocket::readChar() {
  if (givenBackRead_ < givenBack_.size()) {
    const char c = givenBack_[givenBackRead_++];
    if (givenBackRead_ == givenBack_.size()) {
      givenBack_.clear();
      givenBackRead_ = 0;
    }
    return c;
  }
  char c = 0;
  if (!socket_.getChar(&c)) throw PinplotError(kInputPastEnd);
  return c;
}

void QtTelnetSocket::putBack(const std::string& bytes) {
  // With "abcd" held and two read, putBack("xy") leaves "xycd": new bytes go ahead of the unread
  // rest.
  givenBack_ = bytes + givenBack_.substr(givenBackRead_);
  givenBackRead_ = 0;
}

void QtTelnetSocket::send(const std::string& text) {
  // Text given while still connecting is dropped, not queued.
  if (socket_.state() != QAbstractSocket::ConnectedState) return;
  socket_.write(text.data(), static_cast<qint64>(text.size()));
}

std::string QtTelnetSocket::localAddress() const {
  // The first IPv4 address that isn't loopback wins; with none, loopback is the answer.
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
      return fromQt(address.toString());
    }
  }
  return "127.0.0.1";
}

}  // namespace pinplot
