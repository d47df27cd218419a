// Other programs' top-level windows: their titles in the platform's order, activation, and
// synthetic key events sent to the active window. The map programs are driven through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pinplot {

// Keys with a name of their own; a key without one is a character.
enum class NamedKey {
  None, Enter, Tab, Space, Backspace, Delete, Insert, Escape, Home, End, PageUp, PageDown,
  Left, Right, Up, Down, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};

enum KeyModifier : unsigned { kShift = 1u, kCtrl = 2u, kAlt = 4u };

// One key press and release with the modifiers held around it. A character key types its
// character (code point) whatever the keyboard needs for it (Shift for "F", a spare key for a
// letter the keyboard lacks); `modifiers` are held on top of that.
struct KeyEvent {
  unsigned modifiers = 0;
  NamedKey key = NamedKey::None;
  char32_t character = 0;

  bool operator==(const KeyEvent&) const = default;
};

struct TopLevelWindow {
  std::uint64_t id = 0;
  std::string title;  // single-byte text, as the core keeps all text
};

class WindowAutomation {
 public:
  virtual ~WindowAutomation() = default;
  // Why keystrokes cannot be sent in this session ("" when they can).
  virtual std::string unavailableReason() = 0;
  // The top-level windows, topmost first.
  virtual std::vector<TopLevelWindow> topLevelWindows() = 0;
  // Makes the window active and waits until it is. Throws PinplotError(kInvalidCall) when the
  // window no longer exists; returns "" when active, else why it could not be made active.
  virtual std::string activate(std::uint64_t id) = 0;
  // Sends the keys to the active window; with `wait`, returns once the display has them.
  virtual void sendKeys(const std::vector<KeyEvent>& keys, bool wait) = 0;
};

}  // namespace pinplot
