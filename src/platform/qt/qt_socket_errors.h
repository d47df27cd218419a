// A QAbstractSocket error as the number the connection messages and the status line carry (the
// classic socket numbers of telnet_socket.h), and the bound of what a socket holds unread, shared
// by the APRS-IS and the KISS connections and the serial port.
#pragma once

#include <QAbstractSocket>

#include "platform/telnet_socket.h"

namespace pinplot {

// What a connection holds of received data that the program has not yet taken. Past it the socket
// reads no more from the system, whose buffers fill, and TCP holds the sender back: a server
// faster than the program costs no memory, and nothing it sent is lost.
inline constexpr qint64 kMostReceivedWaiting = 1024 * 1024;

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
