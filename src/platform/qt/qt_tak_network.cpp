/*
 * Carries TAK traffic on two independent links, UDP multicast and a TCP or TLS stream, and hands
 * what happens on them to one listener. The constructor wires the sockets' signals once; openMesh
 * and connectStream then reuse the same two sockets, closing whatever was open first. A stream
 * loss goes through streamFailed, which closes before it tells, and closing_ mutes the signals
 * that this closing sets off. Trouble found while openMesh or connectStream is still running is
 * queued, so the listener hears of it from the event loop.
 */
#include "platform/qt/qt_tak_network.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSslConfiguration>
#include <QSslKey>

#include "platform/qt/qt_socket_errors.h"
#include "platform/qt/qt_text.h"

namespace pinplot {

namespace {

// A UDP length field has 16 bits, so no datagram passes 65535 bytes and receiveDatagram cuts none
// short.
constexpr qint64 kLargestDatagram = 65536;

// Goes by the file name alone, in either case: "Client.P12" counts, and whatever else is given is
// read as PEM.
bool isPkcs12(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(".p12") || lower.endsWith(".pfx");
}

// A file that cannot be opened gives no bytes, which the callers then notice as a file without
// certificates.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A PEM key of either kind TAK servers issue.
QSslKey pemKey(const QByteArray& pem, const QByteArray& password) {
  // QSslKey must be told the algorithm and comes out null on a mismatch, so each is tried in turn.
  // A wrong password gives null for both.
  for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
    QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey, password);
    if (!key.isNull()) return key;
  }
  return {};
}

}  // namespace

QtTakNetwork::QtTakNetwork() {
  QObject::connect(&mesh_, &QUdpSocket::readyRead, &mesh_, [this] { meshReadable(); });
  // With a full buffer Qt stops reading and TCP slows the server down, so memory stays bounded
  // when the listener reads late.
  stream_.setReadBufferSize(kMostReceivedWaiting);
  QObject::connect(&stream_, &QSslSocket::connected, &stream_, [this] {
    stream_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Under TLS this signal means only that TCP is up; the handshake is still to come, and the
    // encrypted signal reports the connection instead.
    if (!tls_ && listener_) listener_->takStreamConnected();
  });
  QObject::connect(&stream_, &QSslSocket::encrypted, &stream_, [this] {
    if (listener_) listener_->takStreamConnected();
  });
  QObject::connect(&stream_, &QSslSocket::readyRead, &stream_, [this] {
    if (listener_) listener_->takStreamDataArrived();
  });
  QObject::connect(&stream_, &QSslSocket::disconnected, &stream_, [this] {
    if (!closing_) streamFailed(kTelnetConnectionReset, "The TAK server ended the connection");
  });
  QObject::connect(&stream_, &QSslSocket::errorOccurred, &stream_, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) return;  // told as disconnected
    streamFailed(socketErrorNumber(error), fromQt(stream_.errorString()));
  });
}

void QtTakNetwork::openMesh(const TakMeshOptions& options) {
  closeMesh();
  group_ = QHostAddress(toQt(options.group));
  meshPort_ = static_cast<quint16>(options.port);
  const QNetworkInterface iface = QNetworkInterface::interfaceFromName(toQt(options.interfaceName));
  // An empty name is no error: iface stays invalid and the system chooses the interface. Only a
  // name that was given and not found fails.
  if (!options.interfaceName.empty() && !iface.isValid()) {
    return meshFailed("no network interface " + options.interfaceName);
  }
  // Sharing the port lets another program on this machine listen to the same group. The bind must
  // come before the join, which needs a bound socket.
  if (!mesh_.bind(QHostAddress::AnyIPv4, meshPort_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    return meshFailed(fromQt(mesh_.errorString()));
  }
  const bool joined = iface.isValid() ? mesh_.joinMulticastGroup(group_, iface) : mesh_.joinMulticastGroup(group_);
  if (!joined) return meshFailed(fromQt(mesh_.errorString()));
  // Joining settles only where datagrams are received; the interface for sending is set on its
  // own.
  if (iface.isValid()) mesh_.setMulticastInterface(iface);
  mesh_.setSocketOption(QAbstractSocket::MulticastTtlOption, options.ttl);
  mesh_.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
}

// Told once the caller's own step is over, as a socket's errors are.
void QtTakNetwork::meshFailed(const std::string& description) {
  closeMesh();
  // The description is captured by value because the caller's string is gone when the queued call
  // runs. The mesh is already closed by then, so meshOpen() is false for the listener.
  QMetaObject::invokeMethod(
      &mesh_, [this, description] {
        if (listener_) listener_->takMeshFailed({kTelnetConnectionAborted, description});
      },
      Qt::QueuedConnection);
}

void QtTakNetwork::closeMesh() {
  closing_ = true;
  mesh_.abort();
  closing_ = false;
}

void QtTakNetwork::sendMesh(const std::string& datagram) {
  if (!meshOpen()) return;
  mesh_.writeDatagram(datagram.data(), static_cast<qint64>(datagram.size()), group_, meshPort_);
}

void QtTakNetwork::meshReadable() {
  // Takes all that is waiting, since Qt does not announce further datagrams while one is left
  // unread. The listener is checked each round because a handler may have cleared it.
  while (mesh_.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = mesh_.receiveDatagram(kLargestDatagram);
    const QByteArray data = datagram.data();
    if (listener_) listener_->takMeshDatagram(std::string(data.constData(), static_cast<std::size_t>(data.size())));
  }
}

// Builds the configuration aside and gives it to stream_ only at the end, so a failure leaves the
// socket's configuration as it was.
std::string QtTakNetwork::loadCredentials(const TakStreamOptions& options) {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  const QString certPath = toQt(options.certificateFile);
  const QByteArray password = QByteArray::fromStdString(options.keyPassword);
  QSslKey key;
  QSslCertificate certificate;
  QList<QSslCertificate> chain;
  if (isPkcs12(certPath)) {
    QFile file(certPath);
    if (!file.open(QIODevice::ReadOnly) || !QSslCertificate::importPkcs12(&file, &key, &certificate, &chain, password)) {
      return "the client certificate " + options.certificateFile + " could not be opened (file or password)";
    }
  } else {
    const QByteArray pem = fileBytes(certPath);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    key = pemKey(pem, password);
    if (certificates.isEmpty() || key.isNull()) {
      return "the client certificate " + options.certificateFile + " could not be opened (file or password)";
    }
    // The first certificate is the one offered with the key, so a PEM file that also holds issuers
    // must list the client's own first.
    certificate = certificates.first();
  }
  config.setLocalCertificate(certificate);
  config.setPrivateKey(key);
  if (!options.caFile.empty()) {
    const QString caPath = toQt(options.caFile);
    QList<QSslCertificate> cas;
    if (isPkcs12(caPath)) {
      QFile file(caPath);
      QSslKey unused;
      QSslCertificate first;
      if (file.open(QIODevice::ReadOnly) && QSslCertificate::importPkcs12(&file, &unused, &first, &cas, password)) {
        // The import sets one certificate apart from the rest; it is put back so that the whole
        // file counts as CAs.
        cas.append(first);
      }
    } else {
      cas = QSslCertificate::fromData(fileBytes(caPath), QSsl::Pem);
    }
    if (cas.isEmpty()) return "the CA " + options.caFile + " could not be read";
    // Replaces the system's CAs rather than adding to them. Without a CA file the default list
    // stays.
    config.setCaCertificates(cas);
  }
  // A certificate that does not check ends the handshake with a socket error, which reaches the
  // listener through streamFailed.
  config.setPeerVerifyMode(QSslSocket::VerifyPeer);
  stream_.setSslConfiguration(config);
  return {};
}

void QtTakNetwork::connectStream(const TakStreamOptions& options) {
  closeStream();
  // Set before connecting, as the connected handler and streamConnected() both read it.
  tls_ = options.tls;
  if (!tls_) {
    stream_.connectToHost(toQt(options.host), static_cast<quint16>(options.port));
    return;
  }
  if (!QSslSocket::supportsSsl()) {
    QMetaObject::invokeMethod(
        &stream_, [this] { streamFailed(kTelnetConnectionAborted, "TLS is not available"); }, Qt::QueuedConnection);
    return;
  }
  const std::string trouble = loadCredentials(options);
  if (!trouble.empty()) {
    QMetaObject::invokeMethod(
        &stream_, [this, trouble] { streamFailed(kTelnetConnectionAborted, trouble); }, Qt::QueuedConnection);
    return;
  }
  stream_.connectToHostEncrypted(toQt(options.host), static_cast<quint16>(options.port));
}

// Closes first, so a listener that reconnects from takStreamLost does not have its new connection
// torn down. On a reset, the error comes here, abort() emits disconnected, closing_ is true, and
// the loss is told once.
void QtTakNetwork::streamFailed(int number, const std::string& description) {
  if (closing_) return;
  closeStream();
  if (listener_) listener_->takStreamLost({number, description});
}

// Drops unsent bytes at once. abort() can emit disconnected before it returns, hence the flag
// around it.
void QtTakNetwork::closeStream() {
  closing_ = true;
  stream_.abort();
  closing_ = false;
}

// During the TLS handshake the state is already ConnectedState, but this stays false until the
// stream is encrypted.
bool QtTakNetwork::streamConnected() const {
  return stream_.state() == QAbstractSocket::ConnectedState && (!tls_ || stream_.isEncrypted());
}

// Gives what is there up to the limit, perhaps nothing: with 10 bytes waiting and a limit of 4,
// three calls return 4, 4 and 2.
std::string QtTakNetwork::readStream(std::size_t limit) {
  const QByteArray bytes = stream_.read(static_cast<qint64>(limit));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Bytes given before the stream is ready, handshake included, are dropped and not queued.
void QtTakNetwork::sendStream(const std::string& bytes) {
  if (!streamConnected()) return;
  stream_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace pinplot
