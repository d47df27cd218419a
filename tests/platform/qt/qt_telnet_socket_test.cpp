// The telnet adapter against a loopback server that plays the APRS-IS server.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "platform/qt/qt_telnet_socket.h"
#include "platform/qt/qt_test_app.h"
#include "platform/telnet_socket.h"
#include "support/fakes.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::RecordingListener;
using testing::serveEventsUntil;

class QtTelnetSocketTest : public ::testing::Test {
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

  std::string readAll() {
    std::string bytes;
    while (socket.bytesAvailable() > 0) bytes += socket.readChar();
    return bytes;
  }

  QTcpServer server;
  QtTelnetSocket socket;
  RecordingListener listener;
};

TEST_F(QtTelnetSocketTest, ServerLinesArriveInOrderAndAreAnnounced) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(listener.count("telnet connected"), 1);
  const std::string lines = "# aprsc 2.1.4\r\nW6YX>APRS,qAR,K6ABC:=3344.95N/11739.74W_\r\n";
  peer->write(lines.data(), static_cast<qint64>(lines.size()));
  ASSERT_TRUE(serveEventsUntil([&] { return socket.bytesAvailable() >= lines.size(); }));
  EXPECT_GE(listener.count("telnet data"), 1);
  EXPECT_EQ(readAll(), lines);
}

// The program's data handler lets events run while it classifies a line. What the server sends
// meanwhile is announced by no new event (Qt does not announce while an announcement is being
// handled), so it must be counted and readable when the handler looks again.
TEST_F(QtTelnetSocketTest, DataArrivingWhileTheHandlerRunsAreCountedAndKeptInOrder) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  bool counted = false;
  bool first = true;
  listener.also = [&](const std::string& event) {
    if (event != "telnet data" || !first) return;
    first = false;
    peer->write("second\n");
    counted = serveEventsUntil([&] { return socket.bytesAvailable() == 14; });
  };
  peer->write("first\r\n");
  ASSERT_TRUE(serveEventsUntil([&] { return !first; }));
  EXPECT_TRUE(counted);
  EXPECT_EQ(readAll(), "first\r\nsecond\n");
}

TEST_F(QtTelnetSocketTest, SentTextReachesTheServer) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  socket.send("user N0CALL pass -1 vers Pinplot V2.21.0 \n");
  QByteArray got;
  ASSERT_TRUE(serveEventsUntil([&] {
    got += peer->readAll();
    return got.endsWith("\n");
  }));
  EXPECT_EQ(got.toStdString(), "user N0CALL pass -1 vers Pinplot V2.21.0 \n");
}

TEST_F(QtTelnetSocketTest, TheServerEndingTheConnectionIsToldOnce) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  peer->write("last line\n");
  peer->disconnectFromHost();
  ASSERT_TRUE(serveEventsUntil([&] { return listener.count("telnet closed") > 0; }));
  serveEventsUntil([] { return true; });
  EXPECT_EQ(listener.count("telnet closed"), 1);
  EXPECT_FALSE(socket.isConnected());
  for (const std::string& e : listener.events) EXPECT_EQ(e.rfind("telnet failed", 0), std::string::npos) << e;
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
  EXPECT_EQ(listener.count("telnet closed"), 0);
  socket.send("ignored");  // sending on a closed connection does nothing
}

TEST_F(QtTelnetSocketTest, AFailedAttemptIsReportedWithItsNumber) {
  const quint16 closedPort = server.serverPort();
  server.close();
  const struct {
    const char* what;
    const char* host;
    quint16 port;
    int number;
  } cases[] = {
      {"refused", "127.0.0.1", closedPort, kTelnetConnectionRefused},
      {"host that does not resolve", "pinplot-test.invalid", 14580, kTelnetHostNotFound},
  };
  for (const auto& c : cases) {
    listener.events.clear();
    socket.connect(c.host, c.port);
    ASSERT_TRUE(serveEventsUntil([&] { return !listener.events.empty(); })) << c.what;
    ASSERT_EQ(listener.events.size(), 1u) << c.what;
    EXPECT_EQ(listener.events[0].rfind("telnet failed " + std::to_string(c.number) + " ", 0), 0u)
        << c.what << ": " << listener.events[0];
    EXPECT_FALSE(socket.isConnected()) << c.what;
  }
}

// Bytes given back are read before anything else and outlive the connection they came from.
TEST_F(QtTelnetSocketTest, BytesGivenBackAreReadFirstAndOutliveTheConnection) {
  QTcpSocket* peer = connectToServer();
  ASSERT_NE(peer, nullptr);
  socket.putBack("old two\n");
  socket.putBack("old one\n");
  socket.close();
  EXPECT_EQ(socket.bytesAvailable(), 16u);
  QTcpSocket* next = connectToServer();
  ASSERT_NE(next, nullptr);
  next->write("new\n");
  ASSERT_TRUE(serveEventsUntil([&] { return socket.bytesAvailable() == 20; }));
  EXPECT_EQ(readAll(), "old one\nold two\nnew\n");
}

}  // namespace
}  // namespace pinplot
