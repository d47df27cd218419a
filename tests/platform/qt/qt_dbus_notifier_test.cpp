#include "platform/qt/qt_dbus_notifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/qt_test_app.h"
#include "support/notification_daemon.h"
#include "support/program_run.h"

namespace pinplot {
namespace {

using testing::NotificationSession;

// Each urgency reaches a real notification daemon as the hint the daemon reads, with the text.
TEST(QtDbusNotifier, TheDaemonShowsEachNoteWithItsUrgency) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pp-qtnote-" + std::to_string(::getpid()));
  NotificationSession session(dir, NotificationSession::Service::Dunst);
  if (session.noDisplay()) GTEST_SKIP() << session.problem();
  ASSERT_EQ(session.problem(), "");
  // The session bus is the one the process connects to first: this test's.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", session.address().c_str(), 1);
  testing::qtTestApp();
  QtDbusNotifier notifier;
  notifier.notify({"Overdue: KF7ABC-9", "Unit A not heard for 31 minutes", Urgency::Normal});
  notifier.notify({"EMERGENCY: KF7ABC-9", "Unit A asks for help at 45.5298 -122.6678", Urgency::Critical});
  notifier.notify({"Low", "a note", Urgency::Low});
  std::vector<std::string> expected = {"NORMAL|Overdue: KF7ABC-9|Unit A not heard for 31 minutes",
                                             "CRITICAL|EMERGENCY: KF7ABC-9|Unit A asks for help at 45.5298 -122.6678",
                                             "LOW|Low|a note"};
  EXPECT_TRUE(testing::waitFor([&] { return session.received().size() >= expected.size(); }));
  // The daemon may show critical notes first.
  std::vector<std::string> received = session.received();
  std::sort(received.begin(), received.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(received, expected);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pinplot
