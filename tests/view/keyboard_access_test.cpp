// The window for an operator without a mouse or with low vision: the Tab order of the layout,
// one Tab stop for an option group and the arrow keys inside it, Return and Escape in the
// dialogs and overlays, Return sending in the TNC box, a focus ring that stands out on every
// background (the slot colours too), names for every control, and the high-contrast palette
// readable on every colour the layout and the logic give a field.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/main_window_state.h"
#include "window/view/contrast.h"
#include "window/view/keyboard_access.h"
#include "window/view/main_window_view.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

Colour colourOf(const QColor& c) {
  return (static_cast<Colour>(c.red()) << 16) | (static_cast<Colour>(c.green()) << 8) | static_cast<Colour>(c.blue());
}

class KeyboardAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWindowHandlers(world.ctx);
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    settle();
  }
  void settle() {
    ASSERT_TRUE(serveEventsUntil([this] { return !view.binder().repaintPending(); }));
    QCoreApplication::processEvents();
  }
  QWidget* widget(const Field& field) const {
    QWidget* w = view.widgetOf(field.name());
    if (!w) {
      for (const char* form : {"Form3", "Form5Message"}) {
        if (QWidget* window = view.secondaryWindow(form)) w = window->findChild<QWidget*>(QString::fromStdString(field.name()));
        if (w) break;
      }
    }
    return w;
  }
  // The fields the Tab key visits from `first`, in order, once round.
  std::vector<std::string> tabRound(const Field& first) {
    widget(first)->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited;
    for (int i = 0; i < 400; ++i) {
      QWidget* now = QApplication::focusWidget();
      if (!now) break;
      const std::string name = now->objectName().toStdString();
      if (!visited.empty() && name == first.name()) break;
      visited.push_back(name);
      QTest::keyClick(now, Qt::Key_Tab);
    }
    return visited;
  }
  int clicks(Field& field) {
    auto count = std::make_shared<int>(0);
    field.alsoOn(Event::Click, [count] { ++*count; });
    counters.push_back(count);
    return static_cast<int>(counters.size()) - 1;
  }

  QApplication& app = qtTestApp();
  testing::TestWorld world;
  MainWindowState& state = world.state;
  MainWindowView view{state};
  std::vector<std::shared_ptr<int>> counters;
};

std::ptrdiff_t placeIn(const std::vector<std::string>& order, const std::string& name) {
  const auto it = std::find(order.begin(), order.end(), name);
  return it == order.end() ? -1 : it - order.begin();
}

// Rows left to right, top to bottom, then the right-hand columns, each top to bottom, then the
// file buttons; an option group is one stop.
TEST_F(KeyboardAccessTest, TabFollowsTheLayout) {
  state.Option1ImportSA.setValue(1);
  settle();
  const std::vector<std::string> order = tabRound(state.incomingdata);
  const char* expected[] = {"incomingdata",  "exitbutton",     "PGMmessage",      "autoassigncheckbox", "callsign",
                            "CallsignID1",   "callsign1location", "callsign1track", "Team1name",        "CallsignID2",
                            "Team8name",     "overdue",        "CheckTrackOnlyMoving", "latitude",      "trackname",
                            "closeportcmd",  "soundon",        "Option1ImportSA", "detectmice",       "CoverConfigCmdBox",
                            "ViewSA",        "deletefileSA5button", "viewplt8",   "Command1"};
  std::ptrdiff_t last = -1;
  for (const char* name : expected) {
    const std::ptrdiff_t at = placeIn(order, name);
    EXPECT_GT(at, last) << name << " out of order";
    last = std::max(last, at);
  }
  EXPECT_EQ(placeIn(order, "Option2ImportMapTech"), -1) << "only the chosen option of a group is a Tab stop";
}

// Up and Down choose within the group (as a click does), and Tab leaves it.
TEST_F(KeyboardAccessTest, ArrowKeysChooseWithinAnOptionGroup) {
  state.Option2ImportMapTech.setValue(1);
  settle();
  QWidget* mapTech = widget(state.Option2ImportMapTech);
  mapTech->setFocus(Qt::TabFocusReason);
  QTest::keyClick(mapTech, Qt::Key_Down);
  settle();
  EXPECT_EQ(state.Option3ImportMapTechPRO.value(), 1);
  EXPECT_EQ(state.Option2ImportMapTech.value(), 0);
  EXPECT_EQ(QApplication::focusWidget(), widget(state.Option3ImportMapTechPRO));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // round to the last shown: Other map programs
  settle();
  EXPECT_EQ(state.Option4ImporttoOtherMaps.value(), 1) << "the hidden DeLorme option is passed over";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString().rfind("Option", 0), std::string::npos)
      << "Tab leaves the group";
}

// Return presses the default button and Escape the cancel button in the speed dialog, the file
// selection overlay and the setup pages; Return in the TNC box sends.
TEST_F(KeyboardAccessTest, ReturnAndEscapeInEveryDialog) {
  const struct {
    const char* what;
    Field* shown;
    Field* focused;
    int key;
    Field* pressed;
  } cases[] = {
      {"speed dialog, Return", &state.Form3, &state.Form3_Option1_1, Qt::Key_Return, &state.Form3_Command_OK},
      {"speed dialog, Escape", &state.Form3, &state.Form3_Option1_1, Qt::Key_Escape, &state.Form3_Command_CANCEL},
      {"file selection, Return", &state.FrameFileSelection, &state.File1, Qt::Key_Return,
       &state.Commandyesbrowseimportpath},
      {"file selection, Escape", &state.FrameFileSelection, &state.Dir1, Qt::Key_Escape,
       &state.Commandcancelbrowseimportpath},
      {"setup pages, Return", &state.FrameNewSetup, &state.CommandNewSetupBACK, Qt::Key_Return,
       &state.CommandNewSetupBACK},  // a focused button takes Return itself
      {"setup pages, Escape", &state.FrameNewSetup, &state.CommandNewSetupNEXT, Qt::Key_Escape,
       &state.CommandNewSetupCLOSE},
      {"TNC box, Return", &state.sendtext, &state.sendtext, Qt::Key_Return, &state.Sendkey},
  };
  state.Sendkey.setVisible(true);
  for (const auto& c : cases) {
    const int pressed = clicks(*c.pressed);
    c.shown->setVisible(true);
    settle();
    QWidget* focused = widget(*c.focused);
    ASSERT_NE(focused, nullptr) << c.what;
    QApplication::setActiveWindow(focused->window());
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused, static_cast<Qt::Key>(c.key));
    settle();
    EXPECT_EQ(*counters[static_cast<std::size_t>(pressed)], 1) << c.what;
    c.shown->setVisible(false);
    settle();
  }
}

// Black or white, by the control's background: at least 3 to 1 on every background, the slot
// colours, the movement colours and the emergency's white included.
TEST_F(KeyboardAccessTest, TheFocusRingStandsOutOnEveryBackground) {
  for (int n = 1; n <= kSlotCount; ++n) state.slots[n].CallsignID.setText("KF7ABC-" + std::to_string(n));
  settle();
  std::vector<QWidget*> focusable;
  for (Field* field : state.allFields()) {
    QWidget* w = view.widgetOf(field->name());
    if (w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) focusable.push_back(w);
  }
  ASSERT_GT(focusable.size(), 40u);
  for (QWidget* w : focusable) {
    w->setFocus(Qt::TabFocusReason);
    settle();
    // The ring lies over the control, beside it in its holder.
    const QImage shot = w->parentWidget()->grab().toImage();
    const QPoint corner = w->geometry().topLeft() + QPoint(1, w->height() / 2);
    const QColor ring = shot.pixelColor(corner);
    const QColor back = qobject_cast<QLineEdit*>(w) ? w->palette().color(QPalette::Base)
                        : qobject_cast<QPushButton*>(w) ? w->palette().color(QPalette::Button)
                                                        : w->palette().color(w->backgroundRole());
    EXPECT_GE(contrastRatio(colourOf(ring), colourOf(back)), kMarkContrast)
        << w->objectName().toStdString() << ": ring " << ring.name().toStdString() << " on " << back.name().toStdString();
  }
}

// Every control has a name a screen reader can say: its caption, or the label beside it.
TEST_F(KeyboardAccessTest, EveryControlIsNamed) {
  for (Field* field : state.allFields()) {
    QWidget* w = widget(*field);
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;
    const QString name = w->accessibleName().isEmpty() && qobject_cast<QAbstractButton*>(w)
                             ? qobject_cast<QAbstractButton*>(w)->text()
                             : w->accessibleName();
    EXPECT_FALSE(name.trimmed().isEmpty()) << field->name();
  }
  EXPECT_EQ(accessibleNameOf(state, state.overdue), "Overdue Warning after minutes");
  EXPECT_EQ(accessibleNameOf(state, state.slots[3].CallsignID), "Unit C callsign");
  EXPECT_EQ(widget(state.PGMmessage)->accessibleName().toStdString(), "Program Status");
  EXPECT_EQ(widget(state.PGMmessage)->accessibleDescription().toStdString(), state.PGMmessage.toolTip());
}

// High contrast: the text of every field at least 4.5 to 1 on its background, enabled and
// disabled, with every colour the layout gives a field and those the logic gives the slots.
TEST_F(KeyboardAccessTest, HighContrastTextReadsOnEveryBackground) {
  installTrackingHandlers(world.ctx);
  view.actionOf("highcontrastmenu")->trigger();
  ASSERT_TRUE(state.highcontrastmenu.checked());
  auto check = [&](const std::string& when) {
    settle();
    for (Field* field : state.allFields()) {
      QWidget* w = widget(*field);
      if (!w || field->kind() == FieldKind::Frame) continue;
      const bool edit = qobject_cast<QLineEdit*>(w) != nullptr;
      const bool push = qobject_cast<QPushButton*>(w) != nullptr;
      const QPalette::ColorRole back = edit ? QPalette::Base : push ? QPalette::Button : QPalette::Window;
      const QPalette::ColorRole text = edit ? QPalette::Text : push ? QPalette::ButtonText : QPalette::WindowText;
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
        const double ratio = contrastRatio(colourOf(w->palette().color(group, text)), colourOf(w->palette().color(back)));
        EXPECT_GE(ratio, kTextContrast) << when << field->name() << (group == QPalette::Disabled ? " disabled" : "");
      }
    }
  };
  check("");
  for (const Movement movement : {Movement::Quiet, Movement::MinorMovement, Movement::New, Movement::NotMoving,
                                  Movement::Overdue}) {
    for (int n = 1; n <= kSlotCount; ++n) setSlotMovement(world.ctx, n, movement);
    check("movement " + std::to_string(static_cast<int>(movement)) + ": ");
  }
  unitsOf(world.ctx).setEmergency(2, true);
  showEmergency(world.ctx, 2, true);
  lightEmergency(world.ctx, 2, false);
  check("emergency: ");
  view.actionOf("highcontrastmenu")->trigger();
  settle();
  EXPECT_EQ(widget(state.trackname)->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80))
      << "the ordinary palette comes back";
}

// The pure choice, over the layout's own colours: whatever the background, the text chosen reads.
TEST(HighContrastColours, EveryBackgroundOfTheLayoutGetsReadableText) {
  MainWindowState state;
  for (const Field* field : state.allFields()) {
    const TextColours text = highContrastColours(field->backColor(), field->foreColor());
    EXPECT_GE(contrastRatio(text.text, field->backColor()), kTextContrast) << field->name();
    EXPECT_GE(contrastRatio(text.disabledText, field->backColor()), kTextContrast) << field->name();
    EXPECT_GE(contrastRatio(readableOn(field->backColor()), field->backColor()), kMarkContrast) << field->name();
  }
  EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);  // the familiar gray just short of 4.5
}

// Text size: the window and its fonts grow with it, and the choice is a check mark of one entry.
TEST_F(KeyboardAccessTest, TheTextSizeScalesTheWindow) {
  const int width = view.form()->width();
  const int font = widget(state.slots[1].CallsignID)->font().pixelSize();
  view.actionOf("textsize200")->trigger();
  settle();
  EXPECT_EQ(textSizePercent(state), 200);
  EXPECT_TRUE(state.textsize200.checked());
  EXPECT_FALSE(state.textsize100.checked());
  EXPECT_NEAR(view.form()->width(), 2 * width, 2);
  EXPECT_NEAR(widget(state.slots[1].CallsignID)->font().pixelSize(), 2 * font, 1);
  view.actionOf("textsize100")->trigger();
  settle();
  EXPECT_EQ(view.form()->width(), width);
}

}  // namespace
}  // namespace pinplot
