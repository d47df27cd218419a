// The APRS-IS connection over QTcpSocket. Received bytes wait, in order, in the socket's read
// buffer; the program is told of arrivals, of the connection being made and of its end through
// the callbacks. Qt announces nothing while an announcement is being handled (the handler
// lets events run); what arrives meanwhile is in the buffer all the same and counted by
// bytesAvailable().
#pragma once

#include <QTcpSocket>
#include <functional>
#include <string>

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
  QTcpSocket socket_;
  bool closing_ = false;
};

}  // namespace pinplot
