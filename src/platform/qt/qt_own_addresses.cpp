// The machine's own addresses, as the network interfaces that are up and running hold them.
#include <QHostAddress>
#include <QNetworkInterface>

#include "platform/qt/qt_status_board_server.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

std::vector<std::string> QtStatusBoardServer::ownAddresses() const {
  std::vector<std::string> ipv4, ipv6;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    const auto flags = interface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      const QHostAddress address = entry.ip();
      // A link-local IPv6 address needs its interface named in the URL, which a phone cannot use.
      if (address.isLoopback() || address.isLinkLocal()) continue;
      (address.protocol() == QAbstractSocket::IPv4Protocol ? ipv4 : ipv6).push_back(fromQt(address.toString()));
    }
  }
  ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
  return ipv4;
}

}  // namespace pinplot
