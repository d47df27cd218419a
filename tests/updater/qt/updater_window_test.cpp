// pinfetch's window and message boxes: a timer plays the person at the screen, looks at the box
// that is open and presses one of its buttons.
#include "updater/qt/updater_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/qt/qt_test_app.h"

namespace pinfetch {
namespace {

using pinplot::testing::qtTestApp;

// Copies of what a message box showed, taken while it was open, because `ask` and `tell` return
// only after the box is gone. Use a fresh one for each box: `buttons` is appended to and never
// cleared.
struct OpenBox {
  QString title, text;
  Qt::TextFormat format = Qt::AutoText;
  std::vector<QMessageBox::StandardButton> buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Looks at the first message box that opens and presses `press` on it.
void pressWhenOpen(QMessageBox::StandardButton press, OpenBox& seen) {
  // Call this before `ask` or `tell`. Those block until the box closes, and the timer fires from
  // the event loop that runs meanwhile.
  auto* poll = new QTimer(&qtTestApp());
  // `seen` is held by reference and must outlive the box; `poll` and `press` are copied because
  // this function has returned by the time the timer fires.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, press, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // One call serves one box. The timer is deleted later, not here, because this code runs inside
    // its own timeout signal.
    poll->stop();
    poll->deleteLater();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(box->standardButton(button));
    seen.defaultButton = box->standardButton(box->defaultButton());
    // The click comes last, since it closes the box that the lines above read. `press` must be a
    // button the box offers: `button()` returns null for others.
    box->button(press)->click();
  });
  poll->start(5);
}

QLabel* labelOf(const UpdaterWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("updatemessagelabel"));
}

TEST(UpdaterWindow, CaptionLabelAndHowEachModeOpensIt) {
  qtTestApp();
  const UpdaterWindow full(false, 1800);
  EXPECT_EQ(full.windowTitle(), QStringLiteral("PINFETCHVer1.3b"));
  QLabel* label = labelOf(full);
  ASSERT_NE(label, nullptr);
  // The bound it states is the run's deadline.
  EXPECT_EQ(label->text().toStdString(),
            "Looking on Internet for update instructions.  If this fails, contact the author or try again later. "
            "MAKE SURE YOU HAVE AN INTERNET CONNECTION!  (timeout in 1800 seconds)");
  EXPECT_TRUE(label->font().bold());
  EXPECT_TRUE(label->wordWrap());
  EXPECT_TRUE(full.isMaximized());
  EXPECT_FALSE(full.testAttribute(Qt::WA_ShowWithoutActivating));

  // The first argument picks the mode: false opened maximized above, true opens minimized and
  // without taking the focus.
  const UpdaterWindow checkOnly(true, 10);
  EXPECT_TRUE(labelOf(checkOnly)->text().endsWith(QStringLiteral("(timeout in 10 seconds)")));
  EXPECT_TRUE(checkOnly.isMinimized());
  EXPECT_TRUE(checkOnly.testAttribute(Qt::WA_ShowWithoutActivating)) << "pinplot keeps the focus";
}

TEST(UpdaterWindow, LinesFromTheNetworkAreShownAsPlainText) {
  qtTestApp();
  UpdaterWindow window(false, 1800);
  // `\xe9` is one Latin-1 byte and not valid UTF-8 here, so the expected text is built with
  // `fromLatin1`. The tags must come through as typed characters.
  window.setLabel("UPDATE MESSAGE: MSG <b>bold</b> \xe9t\xe9");
  EXPECT_EQ(labelOf(window)->textFormat(), Qt::PlainText);
  EXPECT_EQ(labelOf(window)->text(), QString::fromLatin1("UPDATE MESSAGE: MSG <b>bold</b> \xe9t\xe9"));
}

TEST(UpdaterWindow, QuestionsAnswerTheButtonPressedAndTellsHaveOnlyOk) {
  qtTestApp();
  UpdaterWindow window(false, 1800);
  struct Case {
    QMessageBox::StandardButton press;
    Answer answer;
  };
  for (const Case& c : {Case{QMessageBox::Ok, Answer::Ok}, Case{QMessageBox::Cancel, Answer::Cancel}}) {
    OpenBox seen;
    pressWhenOpen(c.press, seen);
    EXPECT_EQ(window.ask("STOPMSG <i>Close</i> the map program", "PINFETCH Message"), c.answer);
    EXPECT_EQ(seen.title, QStringLiteral("PINFETCH Message"));
    EXPECT_EQ(seen.text, QStringLiteral("STOPMSG <i>Close</i> the map program"));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
    EXPECT_EQ(seen.buttons.size(), 2u);
  }
  OpenBox seen;
  pressWhenOpen(QMessageBox::Ok, seen);
  window.tell("Your download is complete", "PINFETCH FINISHED");
  EXPECT_EQ(seen.title, QStringLiteral("PINFETCH FINISHED"));
  EXPECT_EQ(seen.text, QStringLiteral("Your download is complete"));
  // Comparing the whole list also proves that no Cancel is offered.
  EXPECT_EQ(seen.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
}

}  // namespace
}  // namespace pinfetch
