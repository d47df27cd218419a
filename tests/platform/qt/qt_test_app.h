// One Qt application for a test program, on the off-screen platform so no display is needed,
// and a wait that runs the event loop until a condition holds.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace pinplot::testing {

inline QApplication& qtTestApp() {
  static int argc = 1;
  static char name[] = "pinplot_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Off screen unless a test asks for the display (a test that re-runs itself under Xvfb).
    const QByteArray platform = qgetenv("PINPLOT_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Serves events until `done` holds; gives up (returning false) only after a limit far beyond
// any wait these tests expect, so a fault shows as a failure rather than a hang.
inline bool serveEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer limit(20000);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace pinplot::testing
