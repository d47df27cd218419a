// Desktop notifications over D-Bus, to the freedesktop Notifications service on the session bus
// (dunst, a desktop's own daemon). The call is not waited for: a bus without the service, or no
// session bus at all, leaves the program as it was.
//
//   org.freedesktop.Notifications /org/freedesktop/Notifications Notify(susssasa{sv}i)
//     "Pinplot" 0 "dialog-warning" "EMERGENCY: KF7ABC-9" "Slot A ... 45.5298 -122.6678" [] {urgency: byte 2} -1
//      app       |  icon            summary               body                            |   hints            `- timeout:
//                `- replaces none                                                          `- actions: none      the server's
#pragma once

#include "platform/notifier.h"

namespace pinplot {

class QtDbusNotifier : public Notifier {
 public:
  void notify(const Notification& note) override;
};

}  // namespace pinplot
