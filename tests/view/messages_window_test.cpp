// The Messages window, used from the keyboard alone, on the whole program's core: a message typed
// and sent with Enter goes through the real KISS socket to Dire Wolf, which transmits it (its log
// shows the frame) and whose decode_aprs reads the exact bytes written as the expected message; an
// ack made as audio by gen_packets comes back through Dire Wolf and marks it acknowledged.
#include "messaging/qt/messages_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "intake/kiss_tcp_client.h"
#include "intake/line_intake.h"
#include "messaging/messaging.h"
#include "platform/qt/qt_kiss_socket.h"
#include "platform/qt/qt_test_app.h"
#include "support/direwolf_tnc.h"
#include "support/fakes.h"
#include "support/program_run.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::DirewolfTnc;
using testing::qtTestApp;
using testing::runProgram;
using testing::serveEventsUntil;
using testing::slurp;
using testing::spit;

// The real socket, each write kept as written.
class RecordingKissSocket : public KissSocket {
 public:
  // Calls pass straight through to the real socket, so the program runs against live TCP; write()
  // is the one that also keeps a copy.
  void setListener(DeviceListener* listener) override { real.setListener(listener); }
  void connect(const std::string& host, int port) override { real.connect(host, port); }
  void close() override { real.close(); }
  bool isConnected() const override { return real.isConnected(); }
  bool hasData() const override { return real.hasData(); }
  std::string readAll() override { return real.readAll(); }
  void write(const std::string& bytes) override {
    // Kept before it is sent on, one element per call, so written.size() counts the writes and an
    // element holds exactly the bytes of one.
    written.push_back(bytes);
    real.write(bytes);
  }
  QtKissSocket real;
  std::vector<std::string> written;
};

std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Read as unsigned so that a byte above 127 gives an index from 0 to 15: 0xC0 gives 12 and 0,
  // written as "c0 ".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// What decode_aprs makes of the bytes, its colours taken out.
std::string decodedByDireWolf(const fs::path& scratch, const std::string& bytes) {
  // The bytes go through a file as hex text, which the shell command below feeds to decode_aprs on
  // its standard input.
  spit(scratch.string() + ".hex", hexOf(bytes) + "\n");
  const testing::Outcome r =
      runProgram({"/bin/sh", "-c", "decode_aprs < '" + scratch.string() + ".hex' | sed 's/\\x1b\\[[0-9;]*m//g'"},
                 scratch);
  return r.out;
}

class MessagesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before any widget is built, and MessagesWindow is one.
    qtTestApp();
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("pinplot-messages-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The recording socket is put in place before Program is built from the platform.
    ports.platform.use(kiss);
    program = std::make_unique<Program>(ports.platform, dir);
    window = std::make_unique<MessagesWindow>(program->ctx);
    program->state.mycall = "N0CALL-7";
    program->state.txkiss = true;
  }
  void TearDown() override {
    // Reverse order of SetUp: the window was built on the program's context, so it goes first, and
    // the directory goes once the program using it is gone.
    window.reset();
    program.reset();
    fs::remove_all(dir);
  }

  // Shows the window and waits until it takes the keyboard.
  void open(int slot) {
    window->present(slot);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // type() and press() send keys to the focus widget, which is null until the window has taken
    // the focus.
    ASSERT_TRUE(serveEventsUntil([&] { return QApplication::focusWidget() != nullptr; }));
  }
  // Types into whichever widget has the focus, as the operator does.
  void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  // ports and kiss are declared before program and window, so they outlive both.
  testing::FakePorts ports;
  RecordingKissSocket kiss;
  fs::path dir;
  std::unique_ptr<Program> program;
  std::unique_ptr<MessagesWindow> window;
};

TEST_F(MessagesWindowTest, KeyboardAloneSendsCountsAndCancels) {
  unitsOf(program->ctx).setCallsign(2, "KF7ABC-9");
  open(2);
  ASSERT_EQ(QApplication::focusWidget(), &window->text());
  EXPECT_EQ(window->addressee().text(), "KF7ABC-9") << "the unit's station chosen with its conversation";
  // 70 characters are 3 over the 67 that one message holds, hence two parts.
  type(QString(70, 'x'));
  EXPECT_EQ(window->counter().text(), "70/67 (2 parts)");
  window->text().clear();
  type("return to base");
  press(Qt::Key_Return);
  EXPECT_TRUE(window->text().text().isEmpty());
  ASSERT_EQ(window->lines().count(), 1);
  EXPECT_TRUE(window->lines().item(0)->text().endsWith("to KF7ABC-9: return to base {01} - queued"))
      << window->lines().item(0)->text().toStdString() << ": no KISS TNC is connected";
  EXPECT_EQ(unitsOf(program->ctx)[2].pendingMessages, 1);
  // Focus and current row are set first, so that Alt+C reaches the list with the queued message
  // selected.
  window->lines().setFocus();
  window->lines().setCurrentRow(0);
  press(Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(window->lines().item(0)->text().endsWith("- cancelled")) << window->lines().item(0)->text().toStdString();
  EXPECT_EQ(unitsOf(program->ctx)[2].pendingMessages, 0);
  // With no connection, neither queueing nor cancelling may write to the socket.
  EXPECT_TRUE(kiss.written.empty());
}

TEST_F(MessagesWindowTest, AMessageToTheOperatorShowsInItsUnitsConversationAndIsReadThere) {
  unitsOf(program->ctx).setCallsign(1, "W1AW");
  open(0);
  // The addressee is padded to nine characters, so "N0CALL-7" takes one blank before the colon.
  // Slot 0 was opened, not slot 1, so the message arrives unread.
  handOverLine(program->ctx, "W1AW>APRS::N0CALL-7 :hello net control\r", LineSource::Telnet);
  EXPECT_TRUE(window->conversations().item(0)->text().contains("(1 new)"));
  EXPECT_EQ(program->state.slots[1].LabelCallidLetter.caption(), "A*");
  window->conversations().setFocus();
  // Home moves to the first conversation, the unit's own; showing it turns the letter's mark from
  // "*" to "-".
  press(Qt::Key_Home);
  ASSERT_EQ(window->lines().count(), 1);
  EXPECT_TRUE(window->lines().item(0)->text().endsWith("W1AW to N0CALL-7: hello net control"));
  EXPECT_EQ(program->state.slots[1].LabelCallidLetter.caption(), "A-") << "read once its conversation is shown";
}

TEST_F(MessagesWindowTest, ATypedMessageReachesDireWolfAsTheRightFrameAndItsAckComesBack) {
  if (const std::string missing = DirewolfTnc::missingPrograms(); !missing.empty()) GTEST_SKIP() << missing;
  DirewolfTnc tnc;
  ASSERT_TRUE(tnc.start()) << tnc.log();
  // The port is known only once the TNC has started, and the address must be set before the launch
  // call below.
  program->state.kisstcpaddress = "127.0.0.1:" + std::to_string(tnc.kissPort());
  startKissTncAtLaunch(program->ctx);
  ASSERT_TRUE(serveEventsUntil([&] { return kiss.isConnected(); })) << tnc.log();

  open(0);
  window->addressee().setFocus();
  type("KF7ABC-9");
  press(Qt::Key_Tab);
  type("need water at sector 4");
  press(Qt::Key_Return);
  // Checked without running events: Enter itself writes the frame, and just once.
  ASSERT_EQ(kiss.written.size(), 1u);
  const std::string line = "N0CALL-7>APZPNP,WIDE1-1,WIDE2-1::KF7ABC-9 :need water at sector 4{01}";
  ASSERT_TRUE(serveEventsUntil([&] { return tnc.log().find("[0L] " + line) != std::string::npos; })) << tnc.log();
  // Decodes the bytes the program wrote, independently of what the TNC logged.
  const std::string decoded = decodedByDireWolf(dir / "decode", kiss.written[0]);
  EXPECT_NE(decoded.find("\n" + line + "\n"), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("APRS Message"), std::string::npos) << decoded;
  EXPECT_NE(decoded.find("for \"KF7ABC-9\""), std::string::npos) << decoded;

  // "ack01" answers the number in "{01}", which is how the reply finds its message.
  ASSERT_TRUE(tnc.transmit({"KF7ABC-9>APRS,WIDE1-1::N0CALL-7 :ack01"}));
  ASSERT_TRUE(serveEventsUntil([&] {
    // The emptiness check guards the [0] that follows.
    return !messageBook(program->ctx).outbox().empty() &&
           messageBook(program->ctx).outbox()[0].state == OutState::Acknowledged;
  })) << tnc.log();
  // Redraws the list from the message book before its last row is read.
  window->refresh();
  EXPECT_TRUE(window->lines().item(window->lines().count() - 1)->text().endsWith("- acknowledged (KISS TCP)"));
  // The count is still that of the first send, so the message was not sent again either.
  EXPECT_EQ(kiss.written.size(), 1u) << "an ack is never acknowledged";
}

}  // namespace
}  // namespace pinplot
