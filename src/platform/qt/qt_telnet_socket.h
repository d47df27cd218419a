// The APRS-IS connection over QTcpSocket. Received bytes wait, in order, in the socket's read
// buffer (behind any given back with putBack, which this adapter keeps itself so they outlive
// the connection); the listener is told of arrivals, of the connection being made, of the
// server ending it and of errors. Qt announces nothing while an announcement is being handled
// (the handler lets events run); what arrives meanwhile is in the buffer all the same and
// counted by bytesAvailable(). The read buffer holds at most 1 MB: a server faster than the program
// is held back by TCP (qt_socket_errors.h). Nothing is told about a connection this side ended.
#pragma once

#include <QTcpSocket>
#include <string>

#include "platform/telnet_socket.h"

namespace pinplot {

class QtTelnetSocket : public TelnetSocket {
 public:
  QtTelnetSocket();
  // The socket's own end, as it goes, is told to nobody.
  ~QtTelnetSocket() override { listener_ = nullptr; }

  void setListener(DeviceListener* listener) override { listener_ = listener; }
  void connect(const std::string& host, int port) override;
  void close() override;
  bool isConnected() const override;
  std::size_t bytesAvailable() const override;
  char readChar() override;
  void putBack(const std::string& bytes) override;
  void send(const std::string& text) override;
  std::string localAddress() const override;

 private:
  void failed(QAbstractSocket::SocketError error);

  QTcpSocket socket_;
  std::string givenBack_;  // read from givenBackRead_ on
  std::size_t givenBackRead_ = 0;
  bool closing_ = false;
  DeviceListener* listener_ = nullptr;
};

}  // namespace pinplot
