// The KISS socket adapter against a loopback server that plays a KISS TNC over TCP.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

#include "platform/qt/qt_kiss_socket.h"
#include "platform/qt/qt_test_app.h"
#include "platform/telnet_socket.h"
#include "support/fakes.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::RecordingListener;
using testing::serveEventsUntil;

class QtKissSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    socket.setListener(&listener);
  }

  // Connects and returns the server's end of the connection.
  QTcpSocket* connectToServer() {
    socket.connect("127.0.0.1", server.serverPort());
    if (!serveEventsUntil([&] { return server.hasPendingConnections() && socket.isConnected(); })) return nullptr;
    return server.nextPendingConnection();
  }

  QTcpServer server;
  QtKissSocket socket;
  RecordingListener listener;
};

// A frame is a few dozen bytes: the system's socket must not hold them back (Nagle).
TEST_F(QtKissSocketTest, TheConnectionIsMadeWithoutDelayOnSmallWrites) {
  ASSERT_NE(connectToServer(), nullptr);
  EXPECT_EQ(listener.count("kiss connected"), 1);
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(::getsockopt(static_cast<int>(socket.descriptor()), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0);
}

// Bytes of every value arrive as sent, however the TNC writes them, and are announced.
TEST_F(QtKissSocketTest, BytesArriveInOrderAndAreAnnounced) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  std::string sent;
  for (int c = 0; c < 256; ++c) sent += static_cast<char>(c);
  peer->write(sent.data(), 100);
  peer->flush();
  std::string got;
  ASSERT_TRUE(serveEventsUntil([&] {
    got += socket.readAll();
    return got.size() >= 100;
  }));
  peer->write(sent.data() + 100, static_cast<qint64>(sent.size()) - 100);
  ASSERT_TRUE(serveEventsUntil([&] {
    got += socket.readAll();
    return got.size() >= sent.size();
  }));
  EXPECT_EQ(got, sent);
  EXPECT_GE(listener.count("kiss data"), 2);
  EXPECT_FALSE(socket.hasData());
  EXPECT_EQ(socket.readAll(), "");
}

// What the TNC sent before it closed can still be read; its end is told once, as no error.
TEST_F(QtKissSocketTest, TheTncEndingTheConnectionIsToldOnce) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  peer->write(QByteArray("\xC0\x00last\xC0", 7));
  peer->disconnectFromHost();
  ASSERT_TRUE(serveEventsUntil([&] { return listener.count("kiss closed") > 0; }));
  serveEventsUntil([] { return true; });
  EXPECT_EQ(listener.count("kiss closed"), 1);
  EXPECT_FALSE(socket.isConnected());
  for (const std::string& e : listener.events) EXPECT_EQ(e.rfind("kiss failed", 0), std::string::npos) << e;
  EXPECT_TRUE(socket.hasData());
  EXPECT_EQ(socket.readAll(), std::string("\xC0\x00last\xC0", 7));
}

TEST_F(QtKissSocketTest, ClosingOurselvesTellsNothing) {
  ASSERT_NE(connectToServer(), nullptr);
  socket.close();
  EXPECT_FALSE(socket.isConnected());
  serveEventsUntil([] { return true; });
  EXPECT_EQ(listener.count("kiss closed"), 0);
  EXPECT_EQ(listener.events, std::vector<std::string>{"kiss connected"});
}

TEST_F(QtKissSocketTest, ARefusedAttemptIsToldWithItsNumber) {
  const quint16 closedPort = server.serverPort();
  server.close();
  socket.connect("127.0.0.1", closedPort);
  ASSERT_TRUE(serveEventsUntil([&] { return !listener.events.empty(); }));
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].rfind("kiss failed " + std::to_string(kTelnetConnectionRefused) + " ", 0), 0u)
      << listener.events[0];
  EXPECT_FALSE(socket.isConnected());
}

}  // namespace
}  // namespace pinplot
