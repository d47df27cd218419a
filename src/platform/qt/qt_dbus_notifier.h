// Desktop notifications over D-Bus, to the freedesktop Notifications service on the session bus
// (dunst, a desktop's own daemon). The call is not waited for: a bus without the service, or no
// session bus at all, leaves the program as it was.
//
//   org.freedesktop.Notifications /org/freedesktop/Notifications Notify(susssasa{sv}i)
//     "Pinplot" 0 "dialog-warning" "EMERGENCY: KF7ABC-9" "Slot A ... 45.5298 -122.6678" [] {urgency: byte 2} -1
//      app       |  icon            summary               body                            |   hints            `- timeout:
//                `- replaces none                                                          `- actions: none      the server's
//   -> u 17        the note's id, which CloseNotification(u) takes to close it again
//
// A tagged note's id is kept from the server's answer (which is not waited for); a withdraw that
// comes before the answer closes the note once the answer arrives.
#pragma once

#include <QObject>
#include <map>
#include <string>

#include "platform/notifier.h"

namespace pinplot {

class QtDbusNotifier : public Notifier {
 public:
  void notify(const Notification& note) override;
  void withdraw(const std::string& tag) override;

 private:
  struct Shown {
    unsigned id = 0;            // 0 until the server has answered
    bool withdrawn = false;     // withdrawn before the answer came
    unsigned generation = 0;    // which notify of the tag the answer belongs to
  };
  void answered(const std::string& tag, unsigned generation, unsigned id);
  static void close(unsigned id);

  QObject context_;
  std::map<std::string, Shown> shown_;
  unsigned generations_ = 0;
};

}  // namespace pinplot
