// A QAbstractSocket error as the number the connection messages and the status line carry (the
// classic socket numbers of telnet_socket.h), shared by the APRS-IS and the KISS connections.
#pragma once

#include <QAbstractSocket>

#include "platform/telnet_socket.h"

namespace pinplot {

inline int socketErrorNumber(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return kTelnetConnectionRefused;
    case QAbstractSocket::HostNotFoundError: return kTelnetHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return kTelnetTimedOut;
    case QAbstractSocket::NetworkError: return kTelnetNetworkDown;
    case QAbstractSocket::OperationError: return kTelnetWrongState;
    default: return kTelnetConnectionAborted;
  }
}

}  // namespace pinplot
