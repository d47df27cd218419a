// The window bound to the state: a field change repaints its widget once events run, and a
// person's edit or click runs the field's own handler, once.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/main_window_state.h"
#include "window/view/main_window_view.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

class MainWindowViewTest : public ::testing::Test {
 protected:
  void SetUp() override { view.show(); }

  template <class W>
  W* widget(const char* name) {
    auto* found = qobject_cast<W*>(view.widgetOf(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Runs events until the binder has repainted (it paints at most once a frame), and the events
  // its paints posted.
  void settle() {
    ASSERT_TRUE(serveEventsUntil([this] { return !view.binder().repaintPending(); }));
    QCoreApplication::processEvents();
  }
  int countOf(Field& field, Event event) {
    auto counter = std::make_shared<int>(0);
    field.on(event, [counter] { ++*counter; });
    counters_.push_back(counter);
    return static_cast<int>(counters_.size()) - 1;
  }
  int count(int counter) const { return *counters_[static_cast<std::size_t>(counter)]; }

  QApplication& app = qtTestApp();
  MainWindowState state;
  MainWindowView view{state};

 private:
  std::vector<std::shared_ptr<int>> counters_;
};

// A double-click as the window system delivers it: press, release, then the second press comes
// as a double-click, and its release.
void doubleClick(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  QMouseEvent second(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QCoreApplication::sendEvent(w, &second);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

struct RepaintCase {
  const char* what;
  const char* field;
  std::function<void(MainWindowState&)> change;
  std::function<bool(QWidget*)> shows;
};

TEST_F(MainWindowViewTest, AFieldChangeRepaintsItsWidget) {
  const RepaintCase cases[] = {
      {"status text", "PGMmessage", [](MainWindowState& s) { s.PGMmessage.setText("InspectingDataLine"); },
       [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text() == "InspectingDataLine"; }},
      {"a received line shows without its CR", "incomingdata",
       [](MainWindowState& s) { s.incomingdata.setText("N0CALL>APRS:!4916.45N/12311.12W>\r"); },
       [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text() == "N0CALL>APRS:!4916.45N/12311.12W>"; }},
      {"line source colour", "incomingdata", [](MainWindowState& s) { s.incomingdata.setBackColor(0xFF80FF); },
       [](QWidget* w) { return w->palette().color(QPalette::Base) == QColor(0xFF, 0x80, 0xFF); }},
      {"slot colour", "CallsignID3", [](MainWindowState& s) { s.slots[3].CallsignID.setBackColor(0x123456); },
       [](QWidget* w) { return w->palette().color(QPalette::Base) == QColor(0x12, 0x34, 0x56); }},
      {"last-heard colour", "CallID2LastHeard",
       [](MainWindowState& s) { s.slots[2].CallIDLastHeard.setBackColor(0x80FF80); },
       [](QWidget* w) { return w->palette().color(QPalette::Window) == QColor(0x80, 0xFF, 0x80); }},
      {"label caption", "CallID2LastHeard",
       [](MainWindowState& s) { s.slots[2].CallIDLastHeard.setCaption("12/15/26 2:30:05 PM"); },
       [](QWidget* w) { return qobject_cast<QLabel*>(w)->text() == "12/15/26 2:30:05 PM"; }},
      {"a hidden label shown", "miclabel", [](MainWindowState& s) { s.miclabel.setVisible(true); },
       [](QWidget* w) { return !w->isHidden(); }},
      {"a shown label hidden", "INcomport", [](MainWindowState& s) { s.INcomport.setVisible(false); },
       [](QWidget* w) { return w->isHidden(); }},
      {"a tracking switch enabled", "callsign6track",
       [](MainWindowState& s) { s.slots[6].callsigntrack.setEnabled(true); },
       [](QWidget* w) { return w->isEnabled(); }},
      {"a check box value", "callsign3track", [](MainWindowState& s) { s.slots[3].callsigntrack.setValue(1); },
       [](QWidget* w) { return qobject_cast<QCheckBox*>(w)->isChecked(); }},
      {"an option set clears the others of its group", "Option2ImportMapTech",
       [](MainWindowState& s) {
         s.Option2ImportMapTech.setValue(1);
         s.Option1ImportSA.setValue(1);
       },
       [](QWidget* w) { return !qobject_cast<QRadioButton*>(w)->isChecked(); }},
      {"a button moved and resized", "CoverConfigCmdBox",
       [](MainWindowState& s) {
         s.CoverConfigCmdBox.setLeft(10080);
         s.CoverConfigCmdBox.setHeight(9615);
       },
       [](QWidget* w) { return w->geometry() == QRect(775, 148, 158, 740); }},
      {"a read-only field unlocked", "PGMmessage", [](MainWindowState& s) { s.PGMmessage.setLocked(false); },
       [](QWidget* w) { return !qobject_cast<QLineEdit*>(w)->isReadOnly(); }},
  };
  for (const RepaintCase& c : cases) {
    QWidget* w = view.widgetOf(c.field);
    ASSERT_NE(w, nullptr) << c.what;
    c.change(state);
    settle();
    EXPECT_TRUE(c.shows(w)) << c.what;
  }
}

// The pointer resting on a widget: the tool tip Qt shows for it.
QString toolTipShownOn(QWidget* w) {
  const QPoint at(w->width() / 2, w->height() / 2);
  QHelpEvent rest(QEvent::ToolTip, at, w->mapToGlobal(at));
  QCoreApplication::sendEvent(w, &rest);
  return QToolTip::text();
}

// The logic sets tool tips (a slot letter gets its unit's last report, CR and all); every kind of
// widget shows its field's tool tip and follows its changes, bytes above 127 included.
TEST_F(MainWindowViewTest, ToolTipsFollowTheState) {
  const char* fields[] = {"LabelCallidLetterC", "CallsignID3", "callsign3track", "Option2ImportMapTech",
                          "exitbutton", "FrameMapPostOptions"};
  struct Tip {
    std::string set;
    std::string shown;  // UTF-8
  };
  const Tip tips[] = {
      {"KD7ABC>APRS,WIDE2-1:!45.5123/-122.676583333333>\r", "KD7ABC>APRS,WIDE2-1:!45.5123/-122.676583333333>\r"},
      {"N0CALL>APRS:!4916.45N/12311.12W> 20\xB0" "C", "N0CALL>APRS:!4916.45N/12311.12W> 20\u00B0C"},
  };
  for (const char* name : fields) {
    Field& field = state.field(name);
    QWidget* w = view.widgetOf(name);
    ASSERT_NE(w, nullptr) << name;
    for (const Tip& tip : tips) {
      field.setToolTip(tip.set);
      settle();
      EXPECT_EQ(w->toolTip().toStdString(), tip.shown) << name;
      EXPECT_EQ(toolTipShownOn(w).toStdString(), tip.shown) << name;
    }
    field.setToolTip("");
    settle();
    EXPECT_TRUE(w->toolTip().isEmpty()) << name;
  }
}

// Captions the operator reads as the program's own texts, whole on one line: the blanks of
// "VIEW/EDIT   *SA5.txt" kept, the longest caption of a button row not cut. The two MapTech view
// buttons' tips name each file's own kind (the track file .txf, the marker file .mxf).
TEST_F(MainWindowViewTest, ButtonCaptionsAreShownWholeAndTheMapTechTipsNameTheirFiles) {
  settle();
  const std::pair<const char*, const char*> captions[] = {
      {"Command1", "VIEW/EDIT   *SA5.txt"},
      {"viewmxf", "VIEW/EDIT Maptech MARKER format .MXF"},
      {"ViewNGTOPO", "VIEW/EDIT NatGeoTOPO! File"},
      {"viewplt8", "ID8"},
      {"openportcmd", "Open Port"},
  };
  for (const auto& [name, caption] : captions) {
    auto* button = widget<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), caption) << name;
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name << " cut";
  }
  EXPECT_EQ(widget<QRadioButton>("OptionMapPostOTHER")->text().toStdString(), "Specify Other data files.");
  EXPECT_NE(view.widgetOf("viewtxf")->toolTip().indexOf(QStringLiteral("track file pinplot.txf")), -1);
  EXPECT_NE(view.widgetOf("viewmxf")->toolTip().indexOf(QStringLiteral("marker file pinplot.mxf")), -1);
}

TEST_F(MainWindowViewTest, ABurstOfChangesIsPaintedOnceEventsRun) {
  auto* status = widget<QLineEdit>("PGMmessage");
  for (int i = 0; i < 100; ++i) state.PGMmessage.setText("step " + std::to_string(i));
  EXPECT_EQ(status->text(), "PGMmessage");  // nothing painted inside the handler
  EXPECT_TRUE(view.binder().repaintPending());
  settle();
  EXPECT_EQ(status->text(), "step 99");
  EXPECT_FALSE(view.binder().repaintPending());
}

TEST_F(MainWindowViewTest, TypingRunsTheChangeHandlerOncePerEditAndNotAgainFromTheRepaint) {
  const int changes = countOf(state.slots[3].CallsignID, Event::Change);
  auto* edit = widget<QLineEdit>("CallsignID3");
  edit->selectAll();
  QTest::keyClicks(edit, "W6YX");
  settle();
  EXPECT_EQ(state.slots[3].CallsignID.text(), "W6YX");
  EXPECT_EQ(count(changes), 4);
  EXPECT_EQ(edit->text(), "W6YX");
}

TEST_F(MainWindowViewTest, AnEditTheHandlerRewritesShowsTheHandlersText) {
  Field& name = state.slots[1].Teamname;
  name.on(Event::Change, [&name] { name.setText("CHECKED"); });
  auto* edit = widget<QLineEdit>("Team1name");
  edit->selectAll();
  QTest::keyClicks(edit, "x");
  settle();
  EXPECT_EQ(name.text(), "CHECKED");
  EXPECT_EQ(edit->text(), "CHECKED");
}

TEST_F(MainWindowViewTest, ClicksRunTheFieldsClickOnce) {
  const int track = countOf(state.slots[3].callsigntrack, Event::Click);
  const int option = countOf(state.Option2ImportMapTech, Event::Click);
  const int exit = countOf(state.exitbutton, Event::Click);
  auto* box = widget<QCheckBox>("callsign3track");
  box->click();
  settle();
  EXPECT_EQ(state.slots[3].callsigntrack.value(), 1);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(count(track), 1);
  auto* radio = widget<QRadioButton>("Option2ImportMapTech");
  radio->click();
  radio->click();  // clicking a set option leaves it set, and still clicks
  settle();
  EXPECT_EQ(state.Option2ImportMapTech.value(), 1);
  EXPECT_TRUE(radio->isChecked());
  EXPECT_EQ(count(option), 2);
  widget<QPushButton>("exitbutton")->click();
  EXPECT_EQ(count(exit), 1);
}

TEST_F(MainWindowViewTest, ACheckBoxShowsTheValueItsHandlerLeaves) {
  Field& sound = state.soundon;
  sound.on(Event::Click, [&sound] { sound.setValue(1); });  // a handler that refuses the change
  auto* box = widget<QCheckBox>("soundon");
  box->click();
  settle();
  EXPECT_EQ(sound.value(), 1);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(MainWindowViewTest, ADisabledFieldIgnoresClicks) {
  const int clicks = countOf(state.slots[7].callsigntrack, Event::Click);
  QTest::mouseClick(widget<QCheckBox>("callsign7track"), Qt::LeftButton);
  settle();
  EXPECT_EQ(count(clicks), 0);
  EXPECT_EQ(state.slots[7].callsigntrack.value(), 0);
}

TEST_F(MainWindowViewTest, DoubleClicksReachLabelsAndTextFields) {
  const int letter = countOf(state.slots[2].LabelCallidLetter, Event::DblClick);
  const int letterClicks = countOf(state.slots[2].LabelCallidLetter, Event::Click);
  const int line = countOf(state.incomingdata, Event::DblClick);
  doubleClick(widget<QLabel>("LabelCallidLetterB"));
  doubleClick(widget<QLineEdit>("incomingdata"));
  ASSERT_TRUE(serveEventsUntil([&] { return count(letter) == 1 && count(line) == 1; }));
  // The double-click is a click and a double-click, not two clicks.
  EXPECT_EQ(count(letterClicks), 1);
}

TEST_F(MainWindowViewTest, FieldsSitAtTheirPlaces) {
  // A slot's fields lie in its row, placed on the form as the layout puts them.
  const auto onForm = [this](const char* name) {
    const QWidget* w = view.widgetOf(name);
    return QRect(w->mapTo(view.form(), QPoint(0, 0)), w->size());
  };
  EXPECT_EQ(onForm("CallsignID1"), QRect(18, 129, 121, 32));
  EXPECT_EQ(onForm("Team8name"), QRect(609, 471, 93, 32));
  EXPECT_EQ(onForm("UnitState8"), QRect(707, 471, 62, 32));
  EXPECT_EQ(view.widgetOf("Team8name")->parentWidget()->accessibleName().left(7), QStringLiteral("Unit H:"));
  // A frame's options are drawn inside it, where the frame puts them, and go with it.
  QWidget* option = view.widgetOf("OptionMapPostbyTRACK");
  QWidget* frame = view.widgetOf("FrameMapPostOptions");
  ASSERT_EQ(option->parentWidget(), frame);
  EXPECT_EQ(option->geometry().topLeft(), QPoint(9, 9));
  state.FrameMapPostOptions.setVisible(false);
  settle();
  EXPECT_FALSE(option->isVisibleTo(view.form()));
  // The mirror window's fields, timers and devices have no widget on the form.
  EXPECT_EQ(view.widgetOf("Form2.CallsignID1"), nullptr);
  EXPECT_EQ(view.widgetOf("Timer2"), nullptr);
  EXPECT_EQ(view.widgetOf("MSComm1"), nullptr);
}

TEST_F(MainWindowViewTest, EveryMenuEntryHasItsPlaceInTheMenuBar) {
  for (const Field* field : state.allFields()) {
    if (field->kind() != FieldKind::MenuEntry) continue;
    QAction* action = view.actionOf(field->name());
    ASSERT_NE(action, nullptr) << field->name();
    EXPECT_EQ(action->text().toStdString(), field->caption()) << field->name();
    EXPECT_EQ(action->isVisible(), field->visible()) << field->name();
    // Qt counts a hidden entry as disabled too.
    EXPECT_EQ(action->isEnabled(), field->visible() && field->enabled()) << field->name();
  }
  EXPECT_EQ(view.actionOf("captureallON")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
  EXPECT_EQ(view.actionOf("TelnetActivate")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
}

TEST_F(MainWindowViewTest, MenuCheckMarksFollowTheStateAndChoosingAnEntryClicksIt) {
  QAction* maptech = view.actionOf("menucreatemaptechfiles");
  EXPECT_TRUE(maptech->isChecked());
  const int clicks = countOf(state.menucreatemaptechfiles, Event::Click);
  maptech->trigger();
  settle();
  EXPECT_EQ(count(clicks), 1);
  // Choosing the entry does not itself change the mark; the entry's handler does.
  EXPECT_TRUE(state.menucreatemaptechfiles.checked());
  EXPECT_TRUE(maptech->isChecked());
  state.menucreatemaptechfiles.setChecked(false);
  settle();
  EXPECT_FALSE(maptech->isChecked());
  state.toggledebuglog.setChecked(true);
  settle();
  EXPECT_TRUE(view.actionOf("toggledebuglog")->isChecked());
}

TEST_F(MainWindowViewTest, TheWindowCarriesTheOuterWindowsCaption) {
  EXPECT_EQ(view.windowTitle().toStdString(), "PINPLOT  gps conversion program          Version 2.21");
  state.pinplotMDIForm1.setCaption("PINPLOT  Telnet");
  settle();
  EXPECT_EQ(view.windowTitle().toStdString(), "PINPLOT  Telnet");
  EXPECT_EQ(view.form()->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
}

// The speed dialog opens as a window of its own while its form is shown; its option buttons and
// OK run the handlers the logic installed, and the frame's close button hides it.
TEST_F(MainWindowViewTest, TheSpeedDialogIsAWindowWhoseButtonsRunTheirHandlers) {
  QWidget* dialog = view.secondaryWindow("Form3");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  const int ok = countOf(state.Form3_Command_OK, Event::Click);
  state.Form3_Option1_2.setValue(1);
  state.Form3.setVisible(true);
  ASSERT_TRUE(serveEventsUntil([&] { return dialog->isVisible(); }));
  EXPECT_TRUE(dialog->isModal());
  auto* option = dialog->findChild<QRadioButton*>(QStringLiteral("Form3.Option1(2)"));
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(option->isChecked());
  EXPECT_NE(dialog->findChild<QLabel*>(), nullptr);
  // Clicked on its caption: an option takes clicks on its circle and caption only.
  auto* first = dialog->findChild<QRadioButton*>(QStringLiteral("Form3.Option1(0)"));
  QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(8, first->height() / 2));
  EXPECT_EQ(state.Form3_Option1_0.value(), 1);
  EXPECT_EQ(state.Form3_Option1_2.value(), 0);
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Form3.Command_OK")), Qt::LeftButton);
  EXPECT_EQ(count(ok), 1);
  dialog->close();
  EXPECT_FALSE(state.Form3.visible());
  ASSERT_TRUE(serveEventsUntil([&] { return !dialog->isVisible(); }));
}

TEST_F(MainWindowViewTest, TheReplyWindowShowsItsCaptionAndKeepsItsLimits) {
  QWidget* window = view.secondaryWindow("Form5Message");
  ASSERT_NE(window, nullptr);
  state.Form5Message.setCaption("1/3/2011 2:05:09 PM Message from K7ABC: where are you");
  state.Form5Message.setVisible(true);
  ASSERT_TRUE(serveEventsUntil([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), "1/3/2011 2:05:09 PM Message from K7ABC: where are you");
  EXPECT_FALSE(window->isModal());
  auto* reply = window->findChild<QLineEdit*>(QStringLiteral("Form5Message.TextMsgSend"));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->maxLength(), 39);
  QTest::keyClicks(reply, "ON OUR WAY");
  EXPECT_EQ(state.Form5_TextMsgSend.text(), "ON OUR WAY");
  EXPECT_NE(window->findChild<QPushButton*>(QStringLiteral("Form5Message.CommandMsgSEND")), nullptr);
}

// The logic asks for the focus (the terminal after a send) and the widget takes it; entering a
// text field runs its GotFocus.
TEST_F(MainWindowViewTest, FocusFollowsTheLogicAndEnteringAFieldRunsItsGotFocus) {
  state.sendtext.setVisible(true);
  view.activateWindow();
  auto* terminal = widget<QLineEdit>("sendtext");
  const int gotFocus = countOf(state.sendtext, Event::GotFocus);
  state.sendtext.setFocus();
  settle();
  EXPECT_TRUE(terminal->hasFocus() || QApplication::focusWidget() == terminal);
  widget<QLineEdit>("overdue")->setFocus(Qt::TabFocusReason);
  terminal->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(serveEventsUntil([&] { return count(gotFocus) >= 2; }));
}

// The slot table as tracking shows its units.
class SlotTableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installTrackingHandlers(world.ctx);
    view.show();
  }
  void settle() {
    ASSERT_TRUE(serveEventsUntil([this] { return !view.binder().repaintPending(); }));
    QCoreApplication::processEvents();
  }

  QApplication& app = qtTestApp();
  testing::TestWorld world;
  MainWindowView view{world.state};
};

// A slot's state is read in words beside its colour, and the row says it to a screen reader.
TEST_F(SlotTableViewTest, EachSlotsStateIsShownInWords) {
  Context& ctx = world.ctx;
  world.state.slots[3].CallsignID.setText("KF7ABC-9");
  auto* word = qobject_cast<QLabel*>(view.widgetOf("UnitState3"));
  ASSERT_NE(word, nullptr);
  const struct {
    Movement movement;
    bool emergency;
    const char* shown;
  } cases[] = {
      {Movement::New, false, "new"},           {Movement::Moved, false, "moving"},
      {Movement::MinorMovement, false, "minor movement"}, {Movement::NotMoving, false, "not moving"},
      {Movement::Overdue, false, "overdue"},   {Movement::Moved, true, "EMERGENCY"},
      {Movement::Quiet, false, ""},  // never heard
  };
  for (const auto& c : cases) {
    setSlotMovement(ctx, 3, c.movement);
    if (c.emergency) {
      unitsOf(ctx).setEmergency(3, true);
      showEmergency(ctx, 3, true);
    }
    settle();
    EXPECT_EQ(word->text().simplified().toStdString(), c.shown);
    EXPECT_EQ(word->palette().color(QPalette::Window), view.widgetOf("CallID3LastHeard")->palette().color(QPalette::Window))
        << c.shown;
    const QString row = view.widgetOf("UnitState3")->parentWidget()->accessibleName();
    EXPECT_TRUE(row.startsWith(QStringLiteral("Unit C: KF7ABC-9, Tac3, last heard "))) << row.toStdString();
    EXPECT_TRUE(row.endsWith(QString::fromLatin1(c.shown))) << row.toStdString();
    clearEmergency(ctx, 3);
  }
}

}  // namespace
}  // namespace pinplot
