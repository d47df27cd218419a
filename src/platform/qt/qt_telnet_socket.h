// The APRS-IS connection over QTcpSocket. Received bytes are kept in order in a buffer of our
// own; the program is told of arrivals, of the connection being made and of its end through
// the callbacks.
#pragma once

#include <QTcpSocket>
#include <functional>
#include <string>

#include "platform/receive_buffer.h"
#include "platform/telnet_socket.h"

namespace pinplot {

class QtTelnetSocket : public TelnetSocket {
 public:
  QtTelnetSocket();

  void connect(const std::string& host, int port) override;
  void close() override;
  bool isConnected() const override;
  std::size_t bytesAvailable() const override;
  char readChar() override;
  void send(const std::string& text) override;

  std::function<void()> onDataArrival;
  std::function<void()> onConnected;
  std::function<void()> onClosed;  // the server ended the connection
  std::function<void(const std::string& description)> onError;

 private:
  void takeArrivals();

  QTcpSocket socket_;
  ReceiveBuffer received_;
  bool closing_ = false;
};

}  // namespace pinplot
