// Desktop notifications: a note the desktop shows outside the program's window (the
// freedesktop Notifications service). A desktop without the service shows nothing, and the
// program carries on without it.
#pragma once

#include <string>

namespace pinplot {

enum class Urgency { Low, Normal, Critical };

struct Notification {
  std::string summary;  // one short line: "EMERGENCY: KF7ABC-9"
  std::string body;     // what follows it
  Urgency urgency = Urgency::Normal;
  // Names the note for a later withdraw ("emergency A"); a new note of the same tag replaces the
  // one shown. "" for a note that stays until the operator closes it.
  std::string tag;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands the note to the desktop without waiting for it: no answer, or no service at all, costs
  // the program nothing.
  virtual void notify(const Notification& note) = 0;
  // Closes the note of this tag where the desktop still shows it (what it told is over).
  virtual void withdraw(const std::string& tag) = 0;
};

}  // namespace pinplot
