// The window is readable at any scale: every caption, value and label that is shown fits its
// control, and no two controls overlap, but for the frames and the controls stacked on purpose
// (listed below). The walk runs here, and again in child processes on the X display at 96 and at
// 144 dots per inch, in the window's maximised, normal and compressed views. Every control takes
// a click at its centre. Message boxes open centred over the window, with the program's title,
// and never over the left half of the unit slot table, however narrow the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/main_window_state.h"
#include "window/view/box_place.h"
#include "window/view/main_window_view.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::qtTestApp;
using testing::serveEventsUntil;

// Controls the layout stacks on purpose: a pair of field-name patterns.
const std::pair<const char*, const char*> kStacked[] = {
    {"LabelTrackMovingON", "callsign[1-8](track|location)"},  // the band behind the tracking column
    {"overdue_label", "overdue"},                   // the minutes field inside its caption
    {"exportarchiveNotice", "importtomapnow"},      // the notice over the button it explains
    {"CoverConfigCmdBox", ".*"},                    // covering the configuration area is its job
    {"HiddenButton", ".*"},                         // transparent, in the corner
    {"CaptureAllLabel", "autoassigncheckbox|callsign"},  // the capture-all notice over the header
};

bool stackedOnPurpose(const QString& a, const QString& b) {
  for (const auto& [first, second] : kStacked) {
    const std::regex x(first), y(second);
    const std::string p = a.toStdString(), q = b.toStdString();
    if ((std::regex_match(p, x) && std::regex_match(q, y)) || (std::regex_match(q, x) && std::regex_match(p, y))) {
      return true;
    }
  }
  return false;
}

// What a unit's row shows at its widest, as tracking shows its units.
void fillSlotTable(Context& ctx) {
  MainWindowState& s = ctx.state;
  Units& units = unitsOf(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = s.slots[n];
    slot.CallsignID.setText("KF7ABC-15");
    slot.Teamname.setText("Sweep 7");
    units.setPosition(n, GeoPoint{-45.5298, -122.6678}, "-45.5298, -122.6678");
    units.setHeard(n, 1, "12/31/2026 12:59:59 PM", 0);
    setSlotMovement(ctx, n, n % 2 == 1 ? Movement::MinorMovement : Movement::Overdue);
    showUnitInSlot(ctx, n);
  }
  units.setEmergency(8, true);
  showEmergency(ctx, 8, true);
  s.miclabel.setVisible(true);
  s.TelnetActiveLabel.setVisible(true);
  s.CaptureAllLabel.setVisible(true);
  s.debuglog.setVisible(true);
  s.LabelTrackMovingON.setVisible(true);
  s.sendtext.setVisible(true);
  s.Sendkey.setVisible(true);
  s.ctrlC.setVisible(true);
  s.callsign.setText("KF7ABC-15");
  s.latitude.setText("45.529833");
  s.northsouth.setText("N");
  s.longitude.setText("-122.676583");
  s.eastwest.setText("W");
  s.trackname.setText("KF7ABC-15");
}

// The text's widest line, and the height of its lines' glyphs.
QSize textSize(const QWidget* w, const QString& text) {
  const QFontMetrics m = w->fontMetrics();
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return QSize(m.boundingRect(QRect(0, 0, 100000, 100000), 0, text).width(), (lines - 1) * m.lineSpacing() + m.height());
}

// The room Qt's own drawing leaves for the text of `w`.
QRect textRoom(const QWidget* w) {
  if (const auto* box = qobject_cast<const QAbstractButton*>(w); box && !qobject_cast<const QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    return w->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option,
                                      w);
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w) : 0;
    return w->style()->subElementRect(QStyle::SE_LineEditContents, &option, w).adjusted(2, 0, -2, 0);
  }
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->contentsRect();
  return w->rect().adjusted(2, 2, -2, -2);  // a push button's bevel
}

QString shownText(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

// The field widgets a window shows, by name.
std::vector<QWidget*> shownFields(QWidget* window, MainWindowState& state) {
  std::vector<QWidget*> shown;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (state.find(w->objectName().toStdString()) && w->isVisibleTo(window)) shown.push_back(w);
  }
  return shown;
}

std::vector<std::string> cutTexts(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> problems;
  for (QWidget* w : widgets) {
    const QString text = shownText(w);
    if (text.isEmpty() || qobject_cast<QGroupBox*>(w)) continue;
    const QSize need = textSize(w, text);
    const QRect room = textRoom(w);
    if (need.width() > room.width() || need.height() > room.height() + 1) {
      problems.push_back(w->objectName().toStdString() + " cuts \"" + text.toStdString() + "\": needs " +
                         std::to_string(need.width()) + "x" + std::to_string(need.height()) + ", has " +
                         std::to_string(room.width()) + "x" + std::to_string(room.height()));
    }
  }
  return problems;
}

// What a control lies on: its parent, or the form for a control in a unit slot's row (the rows
// are transparent holders; their controls lie on the form with the others).
QWidget* ground(QWidget* w) {
  QWidget* parent = w->parentWidget();
  return parent && parent->objectName().startsWith(QStringLiteral("SlotRow")) ? parent->parentWidget() : parent;
}

QRect onGround(QWidget* w) { return QRect(w->mapTo(ground(w), QPoint(0, 0)), w->size()); }

std::vector<std::string> overlaps(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
      QWidget* a = widgets[i];
      QWidget* b = widgets[j];
      if (ground(a) != ground(b) || qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
      if (stackedOnPurpose(a->objectName(), b->objectName()) || !onGround(a).intersects(onGround(b))) continue;
      problems.push_back(a->objectName().toStdString() + " overlaps " + b->objectName().toStdString());
    }
  }
  return problems;
}

bool clickable(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

// Whether a press at the centre of an enabled button takes it; the release away from it clicks nothing.
bool takesPressAtCentre(QAbstractButton* button) {
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  const bool taken = button->isDown();
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-1, -1));
  return taken;
}

// The controls whose centre is not theirs: another widget lies over it, or the control itself
// does not answer a press there. `area` scrolls each into view first (nullptr: not scrolled).
std::vector<std::string> coveredControls(const std::vector<QWidget*>& widgets, QScrollArea* area) {
  std::vector<std::string> problems;
  for (QWidget* w : widgets) {
    if (!clickable(w)) continue;
    if (area) {
      // The whole control, not only a text field's cursor as ensureWidgetVisible would.
      const QPoint centre = w->mapTo(area->widget(), w->rect().center());
      area->ensureVisible(centre.x(), centre.y(), w->width() / 2 + 1, w->height() / 2 + 1);
    }
    QWidget* hit = QApplication::widgetAt(w->mapToGlobal(w->rect().center()));
    const std::string name = w->objectName().toStdString();
    if (hit != w && !w->isAncestorOf(hit) && !(hit && stackedOnPurpose(w->objectName(), hit->objectName()))) {
      const std::string over = hit ? hit->objectName().toStdString() + " (" + hit->metaObject()->className() + ")"
                                   : std::string("nothing");
      problems.push_back(name + "'s centre is under " + over);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && w->isEnabled() && !takesPressAtCentre(button)) {
      problems.push_back(name + " does not take a press at its centre");
    }
  }
  return problems;
}

class ReadableLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installWindowHandlers(world.ctx);
    installTrackingHandlers(world.ctx);
    view = std::make_unique<MainWindowView>(state);
    view->show();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(serveEventsUntil([this] { return !view->binder().repaintPending(); }));
      QCoreApplication::processEvents();
    }
  }
  std::vector<std::string> problemsOf(QWidget* window) {
    const std::vector<QWidget*> shown = shownFields(window, state);
    std::vector<std::string> problems = cutTexts(shown);
    for (std::string& p : overlaps(shown)) problems.push_back(std::move(p));
    return problems;
  }

  QApplication& app = qtTestApp();
  testing::TestWorld world;
  MainWindowState& state = world.state;
  std::unique_ptr<MainWindowView> view;
};

// At every text size of the Window menu, in every view.
TEST_F(ReadableLayoutTest, TextFitsAndNothingOverlapsInEveryView) {
  fillSlotTable(world.ctx);
  Field* views[] = {&state.maxviewmenu, &state.normalviewmenu, &state.compressedviewmenu};
  for (Field* size : {&state.textsize100, &state.textsize125, &state.textsize150, &state.textsize200}) {
    view->actionOf(size->name())->trigger();
    const std::string at = size->caption() + ": ";
    for (Field* mode : views) {
      view->actionOf(mode->name())->trigger();
      settle();
      for (const std::string& p : problemsOf(view->form())) ADD_FAILURE() << at << mode->name() << ": " << p;
    }
    for (Field* form : {&state.Form2, &state.Form3, &state.Form5Message}) {
      form->setVisible(true);
      settle();
      for (const std::string& p : problemsOf(view->secondaryWindow(form->name()))) ADD_FAILURE() << at << p;
      form->setVisible(false);
    }
  }
}

TEST_F(ReadableLayoutTest, TheCentreOfEveryControlTakesItsClick) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs the window system's hit test";
  fillSlotTable(world.ctx);
  auto* area = qobject_cast<QScrollArea*>(view->centralWidget());
  ASSERT_NE(area, nullptr);
  // The window as the screen (as maximised), and a quarter of it, where the form scrolls.
  const QRect screen = view->screen()->availableGeometry();
  view->showNormal();
  for (const QRect& place : {screen, QRect(screen.topLeft(), screen.size() / 2)}) {
    view->setGeometry(place);
    settle();
    for (const std::string& p : coveredControls(shownFields(view->form(), state), area))
      ADD_FAILURE() << "window " << place.width() << "x" << place.height() << ": " << p;
  }
  for (Field* form : {&state.Form2, &state.Form3, &state.Form5Message}) {
    form->setVisible(true);
    settle();
    for (const std::string& p : coveredControls(shownFields(view->secondaryWindow(form->name()), state), nullptr))
      ADD_FAILURE() << form->name() << ": " << p;
    form->setVisible(false);
  }
}

TEST_F(ReadableLayoutTest, TheSetupPagesAndTheCoverFitTheirText) {
  fillSlotTable(world.ctx);
  state.NewSetupWizard.setEnabled(true);
  view->actionOf("NewSetupWizard")->trigger();
  for (int page = 1; page <= 4; ++page) {
    state.CommandNewSetupNEXT.userClick();
    settle();
    for (const std::string& p : cutTexts(shownFields(view->form(), state))) ADD_FAILURE() << "page " << page << ": " << p;
  }
  state.CoverConfigCmdBox.userClick();
  settle();
  EXPECT_TRUE(state.configCovered);
  for (const std::string& p : cutTexts(shownFields(view->form(), state))) ADD_FAILURE() << "covered: " << p;
}

// An X server of the walk's own: the windows of tests running beside it on a shared display would
// lie over the controls whose centres it clicks. Xvfb picks a free display and writes its number.
class OwnXServer {
 public:
  OwnXServer() {
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) return;
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display = QStringLiteral(":") + QString::fromLatin1(number);
  }
  ~OwnXServer() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  QString display;  // empty when Xvfb could not start

 private:
  QProcess server_;
};

// The walk again in a child process on an X display, at each scale.
TEST(ReadableLayout, OnTheDisplayAt96And144DotsPerInch) {
  if (qEnvironmentVariableIsSet("PINPLOT_TEST_QPA")) GTEST_SKIP() << "the child itself";
  const OwnXServer x;
  ASSERT_FALSE(x.display.isEmpty()) << "needs Xvfb";
  for (const char* scale : {"1", "1.5"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("PINPLOT_TEST_QPA"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {QStringLiteral("--gtest_filter=ReadableLayoutTest.*")});
    ASSERT_TRUE(child.waitForFinished(120000)) << scale;
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << scale;
    EXPECT_EQ(child.exitCode(), 0) << "at scale " << scale << ":\n" << output.toStdString();
    for (const char* test : {"TextFitsAndNothingOverlapsInEveryView", "TheCentreOfEveryControlTakesItsClick",
                             "TheSetupPagesAndTheCoverFitTheirText",
                             "MessageBoxesOpenOverTheWindowClearOfTheSlotTablesLeftHalf"}) {
      EXPECT_TRUE(output.contains(QByteArray("[       OK ] ReadableLayoutTest.") + test)) << test << " at " << scale;
    }
  }
}

// What the operator reads in the slot table while answering a box: the callsigns, when each
// was last heard and the letters on the map, as far as the window shows them.
std::vector<QRect> slotTableLeftHalf(const MainWindowView& view, const MainWindowState& state) {
  const auto* area = qobject_cast<const QScrollArea*>(view.centralWidget());
  const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
  std::vector<QRect> parts;
  for (int n = 1; n <= kSlotCount; ++n) {
    const StationSlot& slot = state.slots[n];
    for (const Field* field : {&slot.CallsignID, &slot.CallIDLastHeard, &slot.LabelCallidLetter}) {
      const QWidget* w = view.widgetOf(field->name());
      parts.push_back(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersected(shown));
    }
  }
  return parts;
}

// The box the dialogs open for a message, where it opened and its title.
struct OpenedBox {
  QRect place;
  QString title;
};

OpenedBox openMessageBox(QtDialogs& dialogs) {
  OpenedBox opened;
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown) return;
    opened = {shown->frameGeometry(), shown->windowTitle()};
    qobject_cast<QMessageBox*>(shown)->accept();
  });
  dialogs.message({.prompt = "Pinplot has completed the import of the PINPLOT.IMP file."});
  return opened;
}

TEST_F(ReadableLayoutTest, MessageBoxesOpenOverTheWindowClearOfTheSlotTablesLeftHalf) {
  // The off-screen platform's 800 by 600 screen has no room for a box clear of the table.
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs the display's screen";
  QtDialogs dialogs;
  dialogs.setParent(view.get(), [this](QSize box) { return boxPlace(view->boxRoom(), box); });
  const QRect screen = view->screen()->availableGeometry();
  view->showNormal();
  // The window as wide as the screen (as maximised), then narrower and narrower.
  for (const double share : {1.0, 0.75, 0.6, 0.5}) {
    view->setGeometry(QRect(screen.topLeft(), QSize(static_cast<int>(screen.width() * share), screen.height())));
    settle();
    const OpenedBox box = openMessageBox(dialogs);
    const std::string width = "window " + std::to_string(view->width()) + " wide";
    EXPECT_EQ(box.title, QStringLiteral("Pinplot")) << width;
    EXPECT_TRUE(screen.contains(box.place)) << width;
    for (const QRect& part : slotTableLeftHalf(*view, state)) EXPECT_FALSE(box.place.intersects(part)) << width;
    QRect centred(QPoint(), box.place.size());
    centred.moveCenter(view->frameGeometry().center());
    const std::vector<QRect> table = slotTableLeftHalf(*view, state);
    if (std::none_of(table.begin(), table.end(), [&](const QRect& part) { return centred.intersects(part); })) {
      EXPECT_LE((box.place.center() - centred.center()).manhattanLength(), 4) << width << ": centred over it";
    }
  }
}

}  // namespace
}  // namespace pinplot
