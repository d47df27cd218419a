// The connection to a KISS TNC over QTcpSocket, with TCP_NODELAY set once it is made. Received
// bytes wait, in order, in the socket's read buffer (1 MB at most, TCP holding the TNC back past
// it); the listener is told of arrivals, of the connection being made, of the TNC ending it and
// of errors. Nothing is told about a connection this side ended.
#pragma once

#include <QTcpSocket>
#include <string>

#include "platform/kiss_socket.h"

namespace pinplot {

class QtKissSocket : public KissSocket {
 public:
  QtKissSocket();
  // The socket's own end, as it goes, is told to nobody.
  ~QtKissSocket() override { listener_ = nullptr; }

  void setListener(DeviceListener* listener) override { listener_ = listener; }
  void connect(const std::string& host, int port) override;
  void close() override;
  bool isConnected() const override;
  bool hasData() const override { return socket_.bytesAvailable() > 0; }
  std::string readAll() override;
  void write(const std::string& bytes) override;

  // The system's socket, for a test that looks at its options; -1 without a connection.
  qintptr descriptor() const { return socket_.socketDescriptor(); }

 private:
  void failed(QAbstractSocket::SocketError error);

  QTcpSocket socket_;
  bool closing_ = false;
  DeviceListener* listener_ = nullptr;
};

}  // namespace pinplot
