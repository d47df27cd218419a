/*
 * Gives a test its own session bus and, on request, a dunst that records the notes it shows. The
 * constructor starts the bus first, because dunst needs its address, and waits for each daemon to
 * be ready before going on. A step that fails leaves its reason in problem_ instead of throwing.
 * Notes travel from dunst through a generated shell script into notes.txt, which received() reads
 * back; all these files live in the directory the test passes in.
 */
#include "support/notification_daemon.h"

#include <sys/stat.h>

#include <fstream>

#include "support/private_desktop.h"
#include "support/program_run.h"

namespace pinplot::testing {

namespace {

namespace fs = std::filesystem;

// A session bus that only routes: no service files, so nothing is started on demand (the
// system's dunst would otherwise be started for a note the test meant to go unanswered).
std::string busConfig(const fs::path& socket) {
  // The policy lets every client send to any other and own any name; without such rules the bus
  // would refuse dunst the notifications name.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" + socket.string() + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// dunst runs the script of every rule a note matches, with appname, summary, body, icon and
// urgency ("LOW", "NORMAL", "CRITICAL") as its arguments.
std::string dunstConfig(const fs::path& script) {
  // With sorting off, notes are shown as they arrive and not by urgency.
  return "[global]\n"
         "    monitor = 0\n"
         "    follow = none\n"
         "    show_indicators = no\n"
         "    sort = no\n"
         "[record_every_note]\n"
         "    summary = \"*\"\n"
         "    script = " + script.string() + "\n";
}

// A normal note "Update" with body "done" gives NORMAL|Update|done. The texts are arguments of
// printf, not its format, so a percent sign is kept. The path must hold no single quote.
std::string recordScript(const fs::path& notes) {
  return "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$5\" \"$2\" \"$3\" >> '" + notes.string() + "'\n";
}

}  // namespace

NotificationSession::NotificationSession(const fs::path& dir, Service service) : dir_(dir) {
  fs::create_directories(dir_);
  if (!startBus()) {
    problem_ = "dbus-daemon did not start";
    return;
  }
  if (service == Service::None) return;
  // Asked for only here, so a session without dunst does not start the shared X server.
  const std::string display = PrivateDesktop::shared().display;
  noDisplay_ = display.empty();
  if (noDisplay_) problem_ = "no private display for the notification daemon";
  else if (!startDunst(display)) problem_ = "dunst did not take the notifications name";
}

// dunst goes before the bus it is connected to. stopProcess() ignores 0, the id of a daemon that
// was not started.
NotificationSession::~NotificationSession() {
  stopProcess(dunst_);
  stopProcess(bus_);
}

bool NotificationSession::startBus() {
  spit(dir_ / "bus.conf", busConfig(dir_ / "bus"));
  // With --nofork the spawned process is the daemon itself, so bus_ is the right one to stop. The
  // socket file's appearance tells that it listens.
  bus_ = spawnOn({"dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork", "--nopidfile"}, "");
  return bus_ != 0 && waitFor([&] { return fs::exists(dir_ / "bus"); });
}

bool NotificationSession::startDunst(const std::string& display) {
  const fs::path script = dir_ / "record-note.sh";
  spit(script, recordScript(dir_ / "notes.txt"));
  ::chmod(script.c_str(), 0755);
  spit(dir_ / "dunstrc", dunstConfig(script));
  dunst_ = spawnOn({"dunst", "-config", (dir_ / "dunstrc").string()}, display,
                   {"DBUS_SESSION_BUS_ADDRESS=" + address()});
  // A running process is not enough: notes reach dunst only once it owns the name.
  return dunst_ != 0 && waitFor([&] { return notificationsNameOwned(); });
}

bool NotificationSession::notificationsNameOwned() const {
  const Outcome asked = runProgram(
      {"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
       "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"},
      dir_ / "name-owned", {.inChild = [this] { ::setenv("DBUS_SESSION_BUS_ADDRESS", address().c_str(), 1); }});
  // dbus-send also ends with status 0 when the answer is false, so the printed reply has to be
  // read.
  return asked.status == 0 && asked.out.find("boolean true") != std::string::npos;
}

// Empty while no note has been recorded. The script runs in a process of its own, so a line may
// come a little after its note.
std::vector<std::string> NotificationSession::received() const { return linesOf(dir_ / "notes.txt"); }

}  // namespace pinplot::testing
