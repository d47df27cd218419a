// The windowed message and input boxes: a timer plays the person at the screen, looks at the
// box that is open and presses one of its buttons.
#include <gtest/gtest.h>

#include <chrono>

#include <ostream>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_test_app.h"

namespace pinplot {
namespace {

using testing::qtTestApp;

// Calls `act` on the first modal dialog of type T that opens.
template <class T>
void whenOpen(std::function<void(T*)> act) {
  auto* poll = new QTimer(&qtTestApp());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      act(dialog);
    }
  });
  poll->start(5);
}

struct BoxCase {
  const char* what;
  MessageBox box;
  QMessageBox::StandardButton press;
  MessageAnswer answer;
  QString title;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::Icon icon;
};

// Cases are named by what they check in the test log.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }


class QtMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBox, ShowsTheBoxAndReturnsThePressedButton) {
  const BoxCase& c = GetParam();
  qtTestApp();
  QString title, text;
  QAbstractButton* defaultButton = nullptr;
  QAbstractButton* expectedDefault = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  whenOpen<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    defaultButton = box->defaultButton();
    expectedDefault = box->button(c.defaultButton);
    box->button(c.press)->click();
  });
  QtDialogs dialogs;
  EXPECT_EQ(dialogs.message(c.box), c.answer) << c.what;
  EXPECT_EQ(title, c.title) << c.what;
  EXPECT_EQ(text.toStdString(), "first line\nsecond line") << c.what;
  EXPECT_EQ(icon, c.icon) << c.what;
  ASSERT_NE(expectedDefault, nullptr) << c.what;
  EXPECT_EQ(defaultButton, expectedDefault) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, QtMessageBox,
    ::testing::Values(
        BoxCase{"no title of its own: the program's title",
                {.prompt = "first line\r\nsecond line", .buttons = MessageButtons::OkCancel},
                QMessageBox::Cancel, MessageAnswer::Cancel, "Pinplot", QMessageBox::Ok, QMessageBox::NoIcon},
        BoxCase{"second button as default, information icon",
                {.prompt = "first line\r\nsecond line", .buttons = MessageButtons::YesNoCancel,
                 .icon = MessageIcon::Information, .title = "PINPLOT NOTICE", .defaultButton = 2},
                QMessageBox::Yes, MessageAnswer::Yes, "PINPLOT NOTICE", QMessageBox::No, QMessageBox::Information},
        BoxCase{"retry",
                {.prompt = "first line\nsecond line", .buttons = MessageButtons::RetryCancel,
                 .icon = MessageIcon::Critical, .title = "T"},
                QMessageBox::Retry, MessageAnswer::Retry, "T", QMessageBox::Retry, QMessageBox::Critical}));

TEST(QtInputBox, ReturnsTheTypedTextOrNothingWhenCancelled) {
  qtTestApp();
  QtDialogs dialogs;
  QString title, shownDefault;
  whenOpen<QInputDialog>([&](QInputDialog* box) {
    title = box->windowTitle();
    shownDefault = box->textValue();
    box->setTextValue(QStringLiteral("W6YX-9"));
    box->accept();
  });
  EXPECT_EQ(dialogs.input("Callsign", "", "N0CALL"), "W6YX-9");
  EXPECT_EQ(title, "Pinplot");
  EXPECT_EQ(shownDefault, "N0CALL");
  whenOpen<QInputDialog>([](QInputDialog* box) { box->reject(); });
  EXPECT_EQ(dialogs.input("Callsign", "Setup", "N0CALL"), "");
}

TEST(QtEventPumpTest, PostedWorkRunsInOrderOnlyWhenEventsRun) {
  qtTestApp();
  QtEventPump pump{std::chrono::milliseconds(0)};
  std::string order;
  pump.post([&] { order += 'a'; });
  pump.post([&] {
    order += 'b';
    pump.post([&] { order += 'c'; });  // queued behind what is already waiting
  });
  EXPECT_EQ(order, "");
  pump.yield();
  EXPECT_EQ(order.substr(0, 2), "ab");
  pump.yield();
  EXPECT_EQ(order, "abc");
}

// Work that keeps posting more (a source that always has another line) runs in slices: the
// event loop still turns between them, so a timer, a socket or a repaint is never shut out.
TEST(QtEventPumpTest, WorkThatKeepsPostingMoreLetsTheEventLoopTurn) {
  qtTestApp();
  QtEventPump pump;
  int passes = 0;
  bool timerFired = false;
  std::function<void()> pass = [&] {
    ++passes;
    if (!timerFired) pump.post(pass);
  };
  pump.post(pass);
  QTimer::singleShot(0, [&] { timerFired = true; });
  for (int turn = 0; turn < 1000 && !timerFired; ++turn) QCoreApplication::processEvents();
  EXPECT_TRUE(timerFired);
  EXPECT_GT(passes, 1) << "posted work did not run beside the timer";
}

// Work still waiting when the pump ends (a telnet pass queued as the program closed) must not
// run later against the program that posted it, whatever event loop runs next.
TEST(QtEventPumpTest, WorkWaitingWhenThePumpEndsIsDropped) {
  qtTestApp();
  bool ran = false;
  {
    QtEventPump pump;
    pump.post([&ran] { ran = true; });
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

// The wait behind a window the operator must close: events run (the close comes as one) until
// the condition holds, and the program's end ends the wait too.
TEST(QtEventPumpTest, WaitServesEventsUntilTheConditionHoldsOrTheProgramEnds) {
  QApplication& app = qtTestApp();
  QtEventPump pump;
  bool closed = false;
  QTimer::singleShot(30, &app, [&] { closed = true; });
  pump.waitUntil([&] { return closed; });
  EXPECT_TRUE(closed);

  bool waited = false;
  QTimer::singleShot(0, &app, [&] {
    QTimer::singleShot(30, &app, [] { QCoreApplication::exit(0); });
    pump.waitUntil([] { return false; });
    waited = true;
  });
  app.exec();
  EXPECT_TRUE(waited);
}

// Within the interval a yield leaves the events waiting, in their order, for the next run.
TEST(QtEventPumpTest, WithinTheIntervalYieldLeavesEventsWaiting) {
  qtTestApp();
  QtEventPump pump{std::chrono::hours(1)};
  std::string order;
  pump.post([&] { order += 'a'; });
  pump.yield();  // the first yield always runs the loop
  EXPECT_EQ(order, "a");
  pump.post([&] { order += 'b'; });
  pump.post([&] { order += 'c'; });
  pump.yield();
  EXPECT_EQ(order, "a");
  QCoreApplication::processEvents();  // the program's own event loop takes them up
  EXPECT_EQ(order, "abc");
}

TEST(QtEventPumpTest, QuitEndsTheEventLoop) {
  QApplication& app = qtTestApp();
  QtEventPump pump;
  QTimer::singleShot(0, &app, [&] { pump.quit(); });
  EXPECT_EQ(app.exec(), 0);
  EXPECT_TRUE(pump.quitRequested());
}

// The operation's form: one labelled line per entry, starting with its text; OK gives the texts
// as typed, Cancel none.
TEST(QtForm, GivesTheTextsTypedOrNoneWhenCancelled) {
  qtTestApp();
  const std::vector<FormEntry> entries = {{"Incident name or number", "Cedar Ridge"}, {"Radio operator's name", ""}};
  std::vector<QString> labels;
  whenOpen<QDialog>([&](QDialog* dialog) {
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) labels.push_back(edit->accessibleName());
    edits.at(0)->setText(edits.at(0)->text() + QStringLiteral(" search"));
    edits.at(1)->setText(QStringLiteral("Jane Doe"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  QtDialogs dialogs;
  const std::optional<std::vector<std::string>> typed = dialogs.form("PINPLOT - Operation", "A note", entries);
  ASSERT_TRUE(typed);
  EXPECT_EQ(*typed, (std::vector<std::string>{"Cedar Ridge search", "Jane Doe"}));
  EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Incident name or number"), QStringLiteral("Radio operator's name")}));
  whenOpen<QDialog>([](QDialog* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
  EXPECT_FALSE(dialogs.form("PINPLOT - Operation", "", entries));
}

}  // namespace
}  // namespace pinplot
