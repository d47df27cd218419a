// The telnet adapter against a loopback server that plays the APRS-IS server.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "platform/qt/qt_telnet_socket.h"
#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

class QtTelnetSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtTestApp();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    socket.onConnected = [this] { ++connects; };
    socket.onClosed = [this] { ++closes; };
    socket.onDataArrival = [this] { ++arrivals; };
    socket.onError = [this](const std::string& description) { errors += description; };
  }

  // Connects and returns the server's end of the connection.
  QTcpSocket* connectToServer() {
    socket.connect("127.0.0.1", server.serverPort());
    if (!serveEventsUntil([&] { return server.hasPendingConnections() && socket.isConnected(); })) return nullptr;
    return server.nextPendingConnection();
  }

  std::string readAll() {
    std::string bytes;
    while (socket.bytesAvailable() > 0) bytes += socket.readChar();
    return bytes;
  }

  QTcpServer server;
  QtTelnetSocket socket;
  int connects = 0;
  int closes = 0;
  int arrivals = 0;
  std::string errors;
};

TEST_F(QtTelnetSocketTest, ServerLinesArriveInOrderAndAreAnnounced) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(connects, 1);
  const std::string lines = "# aprsc 2.1.4\r\nW6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n";
  peer->write(lines.data(), static_cast<qint64>(lines.size()));
  ASSERT_TRUE(serveEventsUntil([&] { return socket.bytesAvailable() >= lines.size(); }));
  EXPECT_GE(arrivals, 1);
  EXPECT_EQ(readAll(), lines);
}

// The program's data handler lets events run while it classifies a line. What the server sends
// meanwhile is announced by no new event (Qt does not announce while an announcement is being
// handled), so it must be counted and readable when the handler looks again.
TEST_F(QtTelnetSocketTest, DataArrivingWhileTheHandlerRunsAreCountedAndKeptInOrder) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  bool counted = false;
  socket.onDataArrival = [&] {
    if (arrivals++ > 0) return;
    peer->write("second\n");
    counted = serveEventsUntil([&] { return socket.bytesAvailable() == 14; });
  };
  peer->write("first\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return arrivals > 0; }));
  EXPECT_TRUE(counted);
  EXPECT_EQ(readAll(), "first\r\nsecond\n");
}

TEST_F(QtTelnetSocketTest, SentTextReachesTheServer) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  socket.send("user N0CALL pass -1 vers pinplot 2.21\r\n");
  QByteArray got;
  ASSERT_TRUE(serveEventsUntil([&] {
    got += peer->readAll();
    return got.endsWith("\r\n");
  }));
  EXPECT_EQ(got.toStdString(), "user N0CALL pass -1 vers pinplot 2.21\r\n");
}

TEST_F(QtTelnetSocketTest, TheServerEndingTheConnectionIsToldOnce) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  peer->write("last line\n");
  peer->disconnectFromHost();
  ASSERT_TRUE(serveEventsUntil([&] { return closes > 0; }));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(socket.isConnected());
  EXPECT_EQ(errors, "");
  // What arrived before the end can still be read.
  EXPECT_EQ(readAll(), "last line\n");
}

TEST_F(QtTelnetSocketTest, ClosingOurselvesIsNotReportedAsTheServersEnd) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  socket.close();
  EXPECT_FALSE(socket.isConnected());
  QPointer<QTcpSocket> watched(peer);
  ASSERT_TRUE(serveEventsUntil([&] { return !watched || watched->state() != QAbstractSocket::ConnectedState; }));
  EXPECT_EQ(closes, 0);
  socket.send("ignored");  // sending on a closed connection does nothing
}

TEST_F(QtTelnetSocketTest, ARefusedConnectionIsReportedAsAnError) {
  const quint16 port = server.serverPort();
  server.close();
  socket.connect("127.0.0.1", port);
  ASSERT_TRUE(serveEventsUntil([&] { return !errors.empty(); }));
  EXPECT_FALSE(socket.isConnected());
  EXPECT_EQ(connects, 0);
}

}  // namespace
}  // namespace pinplot
