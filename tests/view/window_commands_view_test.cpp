// The window's own commands as the operator meets them: F1 and the Help entry open the help
// pages in the window's help viewer; the view modes move the outer window; the developer view
// shows Form2 with the slot table in it; the file selection frame lists the working directory.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <fstream>

#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "intake/serial_port_control.h"
#include "window/view/main_window_view.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

// Each test gets its own world, with a window built over that world's state and already shown.
// Clicks, keys and triggered actions go in through widgets and actions; results are read back from
// widgets, from the state, or from both where the two must agree.
class WindowCommandsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWindowHandlers(world.ctx);
    view.show();
    QCoreApplication::processEvents();
  }

  // Members are built in this order, and Qt needs its application object before the first widget,
  // so this stays above the view.
  QApplication& app = qtTestApp();
  testing::TestWorld world;
  MainWindowState& state = world.state;
  // Declared last and so destroyed first, while the state it refers to still exists.
  MainWindowView view{state};
};

TEST_F(WindowCommandsViewTest, F1OpensTheHelpPagesInTheHelpViewer) {
  QWidget* help = view.secondaryWindow("pgmhelpwindow");
  ASSERT_NE(help, nullptr);
  // The viewer can be found before it is ever opened, so the test must first see it hidden.
  EXPECT_FALSE(help->isVisible());
  view.activateWindow();
  QTest::keyClick(&view, Qt::Key_F1);
  // The state is checked as well as the widget, since the key must open the window in both.
  ASSERT_TRUE(serveEventsUntil([&] { return help->isVisible(); }));
  EXPECT_TRUE(state.pgmhelpwindow.visible());
  auto* browser = help->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Pinplot program HELP"));
  for (const char* topic : {"Connect the radio", "APRS-IS", "Assign the units", "Feed the map program",
                            "The Unit Plot", "status board", "Keys and shortcuts"}) {
    EXPECT_TRUE(browser->toPlainText().contains(QString::fromLatin1(topic))) << topic;
  }
  // The pages link each other within the viewer.
  browser->setSource(QUrl(QStringLiteral("keyboard.html")));
  // Ctrl+E is looked for in the page just loaded by its relative name, which shows that the viewer
  // resolves such links.
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Ctrl+E"))) << browser->toPlainText().toStdString();
  // Closing the widget must reach the state at once: no events are served before the check.
  help->close();
  EXPECT_FALSE(state.pgmhelpwindow.visible());
}

// The "Send to Com Port" box with no port open: the line typed stays in the box and the status
// line says it was not sent.
TEST_F(WindowCommandsViewTest, ASendWithNoPortOpenKeepsTheLineAndSaysItWasNotSent) {
  // The fixture installs only the window's handlers, so this test adds the serial port's.
  installSerialPortHandlers(world.ctx);
  view.actionOf("DisplaySend")->trigger();
  auto* line = qobject_cast<QLineEdit*>(view.widgetOf("sendtext"));
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(serveEventsUntil([&] { return line->isVisible(); }));
  view.activateWindow();
  QTest::mouseClick(line, Qt::LeftButton);  // its hint text goes as it takes the focus
  // Typing waits until the hint is gone, or the hint would mix with the typed line and spoil the
  // comparison below.
  ASSERT_TRUE(serveEventsUntil([&] { return line->text().isEmpty(); })) << line->text().toStdString();
  QTest::keyClicks(line, "MONITOR ON");
  QTest::mouseClick(view.widgetOf("Sendkey"), Qt::LeftButton);
  auto* status = view.widgetOf("PGMmessage");
  ASSERT_TRUE(serveEventsUntil([&] { return status->property("text").toString().startsWith(QStringLiteral("Not sent")); }))
      << status->property("text").toString().toStdString();
  EXPECT_EQ(line->text(), QStringLiteral("MONITOR ON"));
  EXPECT_TRUE(world.serial.written.empty());
}

TEST_F(WindowCommandsViewTest, TheViewModesPlaceTheOuterWindow) {
  view.actionOf("normalviewmenu")->trigger();
  // The height alone is not enough: the window must also have left its maximised state.
  ASSERT_TRUE(serveEventsUntil([&] { return !view.isMaximized() && view.height() < 700; }));
  view.actionOf("compressedviewmenu")->trigger();
  ASSERT_TRUE(serveEventsUntil([&] { return view.height() < 100; }));
  view.actionOf("maxviewmenu")->trigger();
  ASSERT_TRUE(serveEventsUntil([&] { return view.isMaximized(); }));
}

TEST_F(WindowCommandsViewTest, TheDeveloperViewShowsForm2WithTheSlotTable) {
  // Set while Form2 is still hidden, so the text can only arrive by the copy made when the form is
  // shown.
  state.slots[2].CallsignID.setText("KF7XYZ-7");
  view.widgetOf("HiddenButton")->setFocus();
  QTest::mouseClick(view.widgetOf("HiddenButton"), Qt::LeftButton);
  QWidget* mirror = view.secondaryWindow("Form2");
  ASSERT_TRUE(serveEventsUntil([&] { return mirror->isVisible(); }));
  // The mirror's fields carry the form's name as a prefix, which keeps this one apart from the
  // main window's own CallsignID2.
  auto* callsign = mirror->findChild<QLineEdit*>(QStringLiteral("Form2.CallsignID2"));
  ASSERT_NE(callsign, nullptr);
  EXPECT_EQ(callsign->text(), QStringLiteral("KF7XYZ-7"));
  EXPECT_TRUE(view.widgetOf("txfstring")->isVisible());
}

TEST_F(WindowCommandsViewTest, TheFileSelectionFrameListsItsFolderAndFiles) {
  world.writeFile("pinplot.mxf", "H  R DATUM\r\n");
  world.writeFile("pinplotSA5now.txt", "x\r\n");
  state.Dir1.setPath(world.root.string());
  state.File1.setPath(world.root.string());
  // In pinplot.mxf the star matches nothing and the question mark takes the m. In
  // pinplotSA5now.txt the ending fails at its last letter, t instead of f, so one file is left.
  state.File1.setPattern("pinplot*.?xf");
  state.FrameFileSelection.setVisible(true);
  // The list is read only once the binder has no repaint pending; before that it may not show the
  // new path and pattern.
  ASSERT_TRUE(serveEventsUntil([&] { return !view.binder().repaintPending(); }));
  auto* files = qobject_cast<QListWidget*>(view.widgetOf("File1"));
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), QStringLiteral("pinplot.mxf"));
  int doubleClicks = 0;
  state.File1.on(Event::DblClick, [&] { ++doubleClicks; });
  // The signal is emitted directly, so the test needs no mouse position over the row.
  Q_EMIT files->itemDoubleClicked(files->item(0));
  EXPECT_EQ(state.File1.fileName(), "pinplot.mxf");
  EXPECT_EQ(doubleClicks, 1);
  auto* folders = qobject_cast<QListWidget*>(view.widgetOf("Dir1"));
  ASSERT_NE(folders, nullptr);
  Q_EMIT folders->itemDoubleClicked(folders->item(1));  // ".."
  EXPECT_EQ(state.Dir1.path(), world.root.parent_path().string());
}

}  // namespace
}  // namespace pinplot
