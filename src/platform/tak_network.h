// The two ways to TAK clients: the SA mesh (UDP multicast, one CoT event a datagram, 239.2.3.1:6969
// by default) and the stream to a TAK server (TCP, or TLS with a client certificate). The
// adapter tells the listener what arrives and when a link fails; the core decides when to open,
// send and try again.
#pragma once

#include <cstddef>
#include <string>

#include "platform/device_listener.h"

namespace pinplot {

struct TakMeshOptions {
  std::string group;          // an IPv4 multicast address
  int port = 6969;
  int ttl = 1;                // how many routers a datagram may cross
  std::string interfaceName;  // the network interface ("eth0", "lo"); "" for the system's choice
};

struct TakStreamOptions {
  std::string host;
  int port = 8087;
  bool tls = false;
  // With TLS: the client's certificate with its key (PEM, or PKCS#12 for .p12/.pfx), the
  // key's password ("" for none), and the CA that signed the server's certificate (PEM or
  // PKCS#12); without a CA the system's CAs are used.
  std::string certificateFile;
  std::string keyPassword;
  std::string caFile;
};

class TakListener {
 public:
  virtual ~TakListener() = default;
  // One datagram received on the mesh.
  virtual void takMeshDatagram(const std::string& datagram) = 0;
  // The mesh could not be joined, or its socket failed; it is closed.
  virtual void takMeshFailed(const DeviceFailure& failure) = 0;
  // The stream's connection is made (for TLS: the handshake is done, the server's certificate
  // checked).
  virtual void takStreamConnected() = 0;
  virtual void takStreamDataArrived() = 0;
  // The attempt or the connection failed, or the server ended it; the stream is closed.
  virtual void takStreamLost(const DeviceFailure& failure) = 0;
};

class TakNetwork {
 public:
  virtual ~TakNetwork() = default;
  virtual void setListener(TakListener* listener) = 0;

  // Joins the group and opens the socket that sends to it, closing one open before. A failure
  // is told as takMeshFailed, at once or later.
  virtual void openMesh(const TakMeshOptions& options) = 0;
  virtual void closeMesh() = 0;
  virtual bool meshOpen() const = 0;
  virtual void sendMesh(const std::string& datagram) = 0;

  // Starts an attempt, ending any connection or attempt there was; the outcome is told as
  // takStreamConnected or takStreamLost.
  virtual void connectStream(const TakStreamOptions& options) = 0;
  // Ends the stream at once; nothing is told to the listener, unread bytes are dropped.
  virtual void closeStream() = 0;
  virtual bool streamConnected() const = 0;
  // At most `limit` received bytes not yet read ("" when none waits); the rest wait in the
  // adapter (1 MB at most: past it the server is held back by TCP).
  virtual std::string readStream(std::size_t limit) = 0;
  virtual bool streamHasData() const = 0;
  // Sends on the live connection; without one nothing is sent.
  virtual void sendStream(const std::string& bytes) = 0;
};

}  // namespace pinplot
