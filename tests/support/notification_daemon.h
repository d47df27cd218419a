// A D-Bus session of the test's own (its own dbus-daemon, no service started on demand), and on
// it, when asked, a real notification daemon: dunst on the tests' private display, with a rule
// that runs a script for every note it shows, writing "URGENCY|summary|body" a line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pinplot::testing {

class NotificationSession {
 public:
  enum class Service { None, Dunst };
  NotificationSession(const std::filesystem::path& dir, Service service);
  ~NotificationSession();
  NotificationSession(const NotificationSession&) = delete;
  NotificationSession& operator=(const NotificationSession&) = delete;

  // What did not start ("" when the bus, and dunst when asked, run and dunst holds the
  // notifications name); no private display is a reason to skip, the others are faults.
  const std::string& problem() const { return problem_; }
  bool noDisplay() const { return noDisplay_; }
  // DBUS_SESSION_BUS_ADDRESS of the session.
  std::string address() const { return "unix:path=" + (dir_ / "bus").string(); }
  // The notes dunst showed, in order.
  std::vector<std::string> received() const;

 private:
  bool startBus();
  bool startDunst(const std::string& display);
  bool notificationsNameOwned() const;

  std::filesystem::path dir_;
  pid_t bus_ = 0;
  pid_t dunst_ = 0;
  std::string problem_;
  bool noDisplay_ = false;
};

}  // namespace pinplot::testing
