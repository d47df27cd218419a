// The TAK links over Qt: the mesh over one QUdpSocket (bound to the group's port, joined on the
// chosen interface, sending with the TTL asked for and with multicast loopback on, so a TAK
// client on this machine sees the units too), and the server stream over QSslSocket, plain or
// TLS. With TLS the server's certificate must check against the CA given (or the system's), and
// the client's certificate and key are offered: PEM files, or PKCS#12 (.p12, .pfx). The key's
// password is used only to open the key and is never kept or told.
#pragma once

#include <QSslSocket>
#include <QUdpSocket>

#include "platform/tak_network.h"

namespace pinplot {

class QtTakNetwork : public TakNetwork {
 public:
  QtTakNetwork();
  ~QtTakNetwork() override { listener_ = nullptr; }

  void setListener(TakListener* listener) override { listener_ = listener; }
  void openMesh(const TakMeshOptions& options) override;
  void closeMesh() override;
  bool meshOpen() const override { return mesh_.state() == QAbstractSocket::BoundState; }
  void sendMesh(const std::string& datagram) override;

  void connectStream(const TakStreamOptions& options) override;
  void closeStream() override;
  bool streamConnected() const override;
  std::string readStream(std::size_t limit) override;
  bool streamHasData() const override { return stream_.bytesAvailable() > 0; }
  void sendStream(const std::string& bytes) override;

 private:
  void meshReadable();
  void meshFailed(const std::string& description);
  void streamFailed(int number, const std::string& description);
  // Loads the client's certificate, key and CA into the socket's configuration; "" when done,
  // else what failed (never the password).
  std::string loadCredentials(const TakStreamOptions& options);

  TakListener* listener_ = nullptr;
  QUdpSocket mesh_;
  QHostAddress group_;
  quint16 meshPort_ = 0;
  QSslSocket stream_;
  bool tls_ = false;
  bool closing_ = false;
};

}  // namespace pinplot
