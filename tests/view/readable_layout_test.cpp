// The window is readable at any scale: every caption, value and label that is shown fits its
// control, and no two controls overlap, but for the frames and the controls stacked on purpose
// (listed below). The walk runs here, and again in child processes on the X display at 96 and at
// 144 dots per inch, in the window's maximised, normal and compressed views. Message boxes open
// centred over the window, with the program's title.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "window/main_window_state.h"
#include "window/view/main_window_view.h"
#include "window/window_commands.h"

namespace pinplot {
namespace {

using testing::qtTestApp;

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

// What a unit's row shows at its widest.
void fillSlotTable(MainWindowState& s) {
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = s.slots[n];
    slot.CallsignID.setText("KF7ABC-15");
    slot.Teamname.setText("Sweep 7");
    slot.callsignlocation.setText("-45.5298, -122.6678");
    slot.CallIDLastHeard.setCaption("12/31/2026 12:59:59 PM");
  }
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

std::vector<std::string> overlaps(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
      QWidget* a = widgets[i];
      QWidget* b = widgets[j];
      if (a->parentWidget() != b->parentWidget() || qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
      if (stackedOnPurpose(a->objectName(), b->objectName()) || !a->geometry().intersects(b->geometry())) continue;
      problems.push_back(a->objectName().toStdString() + " overlaps " + b->objectName().toStdString());
    }
  }
  return problems;
}

class ReadableLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installWindowHandlers(world.ctx);
    view = std::make_unique<MainWindowView>(state);
    view->show();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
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

TEST_F(ReadableLayoutTest, TextFitsAndNothingOverlapsInEveryView) {
  fillSlotTable(state);
  Field* views[] = {&state.maxviewmenu, &state.normalviewmenu, &state.compressedviewmenu};
  for (Field* mode : views) {
    view->actionOf(mode->name())->trigger();
    settle();
    for (const std::string& p : problemsOf(view->form())) ADD_FAILURE() << mode->name() << ": " << p;
  }
  for (Field* form : {&state.Form2, &state.Form3, &state.Form5Message}) {
    form->setVisible(true);
    settle();
    for (const std::string& p : problemsOf(view->secondaryWindow(form->name()))) ADD_FAILURE() << p;
    form->setVisible(false);
  }
}

TEST_F(ReadableLayoutTest, TheSetupPagesAndTheCoverFitTheirText) {
  fillSlotTable(state);
  state.NewSetupWizard.setEnabled(true);
  view->actionOf("NewSetupWizard")->trigger();
  for (int page = 1; page <= 4; ++page) {
    state.CommandNewSetupNEXT.userClick();
    settle();
    for (const std::string& p : cutTexts(shownFields(view->form(), state))) ADD_FAILURE() << "page " << page << ": " << p;
  }
  state.CoverConfigCmdBox.userClick();
  settle();
  EXPECT_EQ(state.CoverConfigCmdBox.tag(), "Covered");
  for (const std::string& p : cutTexts(shownFields(view->form(), state))) ADD_FAILURE() << "covered: " << p;
}

// The walk again in a child process on the X display, at each scale.
TEST(ReadableLayout, OnTheDisplayAt96And144DotsPerInch) {
  if (qEnvironmentVariableIsSet("PINPLOT_TEST_QPA")) GTEST_SKIP() << "the child itself";
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display (run under xvfb-run)";
  for (const char* scale : {"1", "1.5"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PINPLOT_TEST_QPA"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()), {QStringLiteral("--gtest_filter=ReadableLayoutTest.T*")});
    ASSERT_TRUE(child.waitForFinished(120000)) << scale;
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << scale;
    EXPECT_EQ(child.exitCode(), 0) << "at scale " << scale << ":\n" << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
  }
}

TEST_F(ReadableLayoutTest, MessageBoxesOpenCentredOverTheWindowWithTheProgramsTitle) {
  view->showNormal();
  view->setGeometry(view->screen()->availableGeometry());  // the screen's size, as maximised
  settle();
  QtDialogs dialogs;
  dialogs.setParent(view.get());
  QRect box;
  QString title;
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(shown, nullptr);
    box = shown->frameGeometry();
    title = shown->windowTitle();
    qobject_cast<QMessageBox*>(shown)->accept();
  });
  dialogs.message({.prompt = "Pinplot has completed the import of the PINPLOT.IMP file."});
  EXPECT_EQ(title, QStringLiteral("Pinplot"));
  const QRect window = view->frameGeometry();
  EXPECT_LE((box.center() - window.center()).manhattanLength(), 4) << "box centre off the window's";
}

}  // namespace
}  // namespace pinplot
