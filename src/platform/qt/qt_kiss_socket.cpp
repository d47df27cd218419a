#include "platform/qt/qt_kiss_socket.h"

#include "platform/device_listener.h"
#include "platform/qt/qt_socket_errors.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

QtKissSocket::QtKissSocket() {
  socket_.setReadBufferSize(kMostReceivedWaiting);
  QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
    if (listener_) listener_->kissDataArrived();
  });
  // A frame is a few dozen bytes: it goes out at once rather than waiting to fill a segment.
  // The option reaches the system's socket only once there is one.
  QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (listener_) listener_->kissConnected();
  });
  QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] {
    if (!closing_ && listener_) listener_->kissClosedByPeer();
  });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_,
                   [this](QAbstractSocket::SocketError error) { failed(error); });
}

// The TNC closing the line is told as the connection's end (disconnected), not as an error.
void QtKissSocket::failed(QAbstractSocket::SocketError error) {
  if (error == QAbstractSocket::RemoteHostClosedError || closing_ || !listener_) return;
  const DeviceFailure failure{socketErrorNumber(error), fromQt(socket_.errorString())};
  // A failure of a live connection ends it here, so the listener sees no second end.
  close();
  listener_->kissFailed(failure);
}

void QtKissSocket::connect(const std::string& host, int port) {
  close();
  socket_.connectToHost(toQt(host), static_cast<quint16>(port));
}

void QtKissSocket::close() {
  closing_ = true;
  socket_.abort();
  closing_ = false;
}

bool QtKissSocket::isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

void QtKissSocket::write(const std::string& bytes) {
  if (!isConnected()) return;
  socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket_.flush();
}

std::string QtKissSocket::readAll() {
  const QByteArray bytes = socket_.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace pinplot
