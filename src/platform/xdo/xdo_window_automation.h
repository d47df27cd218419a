// Window automation over X11 with libxdo: the client windows in the window manager's stacking
// order, activation through the window manager (or, without one that supports it, raising and
// focusing the window directly), and key events through the XTEST extension to the window that
// has the focus. Wayland sessions without X11 cannot be driven this way.
#pragma once

#include <string>

#include "platform/window_automation.h"

struct xdo;

namespace pinplot {

class XdoWindowAutomation : public WindowAutomation {
 public:
  // Opens the display named by DISPLAY (or `display` when given).
  explicit XdoWindowAutomation(const std::string& display = "");
  ~XdoWindowAutomation() override;
  XdoWindowAutomation(const XdoWindowAutomation&) = delete;
  XdoWindowAutomation& operator=(const XdoWindowAutomation&) = delete;

  std::string unavailableReason() override { return unavailable_; }
  std::vector<TopLevelWindow> topLevelWindows() override;
  std::string activate(std::uint64_t id) override;
  void sendKeys(const std::vector<KeyEvent>& keys, bool wait) override;

 private:
  void sendKey(const KeyEvent& key);
  void releaseHeldModifiers();
  void typeCharacter(char32_t character);
  unsigned char keyFor(unsigned long keysym);  // the X key code that types the keysym
  bool exists(std::uint64_t id);
  std::string titleOf(std::uint64_t id);

  xdo* xdo_ = nullptr;
  std::string unavailable_;
};

}  // namespace pinplot
