#include "platform/xdo/xdo_window_automation.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <xdo.h>
}

#include "common/error.h"
#include "common/utf8.h"

// X11's None (0L) would stand for the key enumerator of the same name below.
#undef None

namespace pinplot {

namespace {

constexpr useconds_t kKeyDelayMicroseconds = 12000;
constexpr const char* kNeedsX11 = "Keystroke posting needs an X11 session";

// A window that vanishes between two requests answers with an X error; Xlib's default handler
// would end the program for it.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

const char* keysymNameOf(NamedKey key) {
  switch (key) {
    case NamedKey::Enter: return "Return";
    case NamedKey::Tab: return "Tab";
    case NamedKey::Space: return "space";
    case NamedKey::Backspace: return "BackSpace";
    case NamedKey::Delete: return "Delete";
    case NamedKey::Insert: return "Insert";
    case NamedKey::Escape: return "Escape";
    case NamedKey::Home: return "Home";
    case NamedKey::End: return "End";
    case NamedKey::PageUp: return "Prior";
    case NamedKey::PageDown: return "Next";
    case NamedKey::Left: return "Left";
    case NamedKey::Right: return "Right";
    case NamedKey::Up: return "Up";
    case NamedKey::Down: return "Down";
    default: break;
  }
  static const char* const functionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  const int f = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
  return f >= 0 && f < 12 ? functionKeys[f] : "";
}

KeySym keysymOf(char32_t character) {
  return character < 0x100 ? static_cast<KeySym>(character) : static_cast<KeySym>(0x1000000 | character);
}

std::string latin1FromUtf8(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      out += cp < 0x100 ? static_cast<char>(cp) : '?';
      i += 2;
    } else {
      out += '?';
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::string modifierPrefix(unsigned modifiers) {
  std::string prefix;
  if (modifiers & kCtrl) prefix += "ctrl+";
  if (modifiers & kAlt) prefix += "alt+";
  if (modifiers & kShift) prefix += "shift+";
  return prefix;
}

}  // namespace

XdoWindowAutomation::XdoWindowAutomation(const std::string& display) {
  const char* fromEnvironment = std::getenv("DISPLAY");
  const std::string name = !display.empty() ? display : fromEnvironment ? fromEnvironment : "";
  if (name.empty()) {
    unavailable_ = kNeedsX11;
    return;
  }
  xdo_ = xdo_new(name.c_str());
  if (!xdo_) {
    unavailable_ = std::string(kNeedsX11) + " (the display " + name + " cannot be opened)";
    return;
  }
  xdo_->quiet = 1;
  XSetErrorHandler(ignoreXErrors);
}

XdoWindowAutomation::~XdoWindowAutomation() {
  if (xdo_) xdo_free(xdo_);
}

bool XdoWindowAutomation::exists(std::uint64_t id) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(xdo_->xdpy, static_cast<Window>(id), &attributes) != 0;
}

std::string XdoWindowAutomation::titleOf(std::uint64_t id) {
  unsigned char* name = nullptr;
  int length = 0;
  int type = 0;
  if (xdo_get_window_name(xdo_, static_cast<Window>(id), &name, &length, &type) != XDO_SUCCESS || !name) return "";
  std::string title(reinterpret_cast<char*>(name), static_cast<std::size_t>(length));
  XFree(name);
  return type == static_cast<int>(XA_STRING) ? title : latin1FromUtf8(title);
}

std::vector<TopLevelWindow> XdoWindowAutomation::topLevelWindows() {
  if (!xdo_) return {};
  Display* display = xdo_->xdpy;
  const Window root = DefaultRootWindow(display);
  std::vector<Window> bottomFirst;
  unsigned char* data = nullptr;
  long count = 0;
  Atom type = 0;
  int size = 0;
  if (xdo_get_window_property(xdo_, root, "_NET_CLIENT_LIST_STACKING", &data, &count, &type, &size) == XDO_SUCCESS &&
      data && count > 0) {
    const Window* listed = reinterpret_cast<Window*>(data);
    bottomFirst.assign(listed, listed + count);
  } else {
    // No window manager lists its clients: the root's children are the windows themselves.
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &n) && children) bottomFirst.assign(children, children + n);
    if (children) XFree(children);
  }
  if (data) XFree(data);
  std::vector<TopLevelWindow> windows;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it) {
    std::string title = titleOf(*it);
    if (!title.empty()) windows.push_back({*it, std::move(title)});
  }
  return windows;
}

std::string XdoWindowAutomation::activate(std::uint64_t id) {
  if (!xdo_) return unavailable_;
  const Window window = static_cast<Window>(id);
  if (!exists(id)) throw PinplotError(kInvalidCall);
  if (xdo_activate_window(xdo_, window) == XDO_SUCCESS && xdo_wait_for_window_active(xdo_, window, 1) == XDO_SUCCESS)
    return "";
  if (!exists(id)) throw PinplotError(kInvalidCall);
  // Window managers without activation requests: raise the window and give it the focus.
  xdo_raise_window(xdo_, window);
  if (xdo_focus_window(xdo_, window) == XDO_SUCCESS && xdo_wait_for_window_focus(xdo_, window, 1) == XDO_SUCCESS)
    return "";
  return "The map program's window \"" + titleOf(id) + "\" could not be brought to the front";
}

// A letter the keyboard lacks goes on a key of its own that has no symbol, and stays there: a key
// bound only for the moment of the press may be read back by the receiving program after it was
// unbound again, and arrive as no letter at all.
unsigned char XdoWindowAutomation::keyFor(unsigned long sym) {
  if (const KeyCode code = XKeysymToKeycode(xdo_->xdpy, sym)) return code;
  Display* display = xdo_->xdpy;
  int low = 0, high = 0, perKey = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perKey);
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < perKey; ++i) empty = empty && map[(code - low) * perKey + i] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  if (!spare) throw PinplotError(kInvalidCall);
  KeySym both[2] = {sym, sym};
  XChangeKeyboardMapping(display, spare, 2, both, 1);
  XSync(display, False);
  return spare;
}

void XdoWindowAutomation::typeCharacter(char32_t character) {
  const KeySym sym = keysymOf(character);
  if (XKeysymToKeycode(xdo_->xdpy, sym) != 0) {
    xdo_enter_text_window(xdo_, CURRENTWINDOW, utf8Of(character).c_str(), kKeyDelayMicroseconds);
    return;
  }
  charcodemap_t key{};
  key.key = static_cast<wchar_t>(character);
  key.code = keyFor(sym);
  key.symbol = sym;
  xdo_send_keysequence_window_list_do(xdo_, CURRENTWINDOW, &key, 1, 1, nullptr, kKeyDelayMicroseconds);
  xdo_send_keysequence_window_list_do(xdo_, CURRENTWINDOW, &key, 1, 0, nullptr, kKeyDelayMicroseconds);
}

void XdoWindowAutomation::sendKey(const KeyEvent& key) {
  if (key.key == NamedKey::None && key.modifiers == 0) return typeCharacter(key.character);
  std::string name;
  unsigned modifiers = key.modifiers;
  if (key.key != NamedKey::None) {
    name = keysymNameOf(key.key);
  } else {
    // A character with modifiers: press its key, with Shift where the character needs it.
    const KeySym sym = keysymOf(key.character);
    const KeyCode code = XKeysymToKeycode(xdo_->xdpy, sym);
    KeySym pressed = sym;
    if (code != 0 && XkbKeycodeToKeysym(xdo_->xdpy, code, 0, 0) != sym && XkbKeycodeToKeysym(xdo_->xdpy, code, 0, 1) == sym) {
      modifiers |= kShift;
      pressed = XkbKeycodeToKeysym(xdo_->xdpy, code, 0, 0);
    }
    const char* symName = XKeysymToString(pressed);
    if (!symName) throw PinplotError(kInvalidCall);
    name = symName;
  }
  const std::string sequence = modifierPrefix(modifiers) + name;
  if (xdo_send_keysequence_window(xdo_, CURRENTWINDOW, sequence.c_str(), kKeyDelayMicroseconds) != XDO_SUCCESS)
    throw PinplotError(kInvalidCall);
}

// Keys the operator still holds (the Alt of Alt+P, which asked for the post) would join every key
// typed: the map program would read Alt+F3, and its window manager close it. They are released
// before the typing, as xdotool's --clearmodifiers does, and not pressed again after: by then the
// operator may have let go, and a key pressed for them would stay down.
void XdoWindowAutomation::releaseHeldModifiers() {
  charcodemap_t* held = nullptr;
  int count = 0;
  if (xdo_get_active_modifiers(xdo_, &held, &count) == XDO_SUCCESS && count > 0) {
    xdo_clear_active_modifiers(xdo_, CURRENTWINDOW, held, count);
  }
  std::free(held);
}

void XdoWindowAutomation::sendKeys(const std::vector<KeyEvent>& keys, bool wait) {
  if (!xdo_) throw PinplotError(kInvalidCall, unavailable_);
  releaseHeldModifiers();
  for (const KeyEvent& key : keys) sendKey(key);
  if (wait) XSync(xdo_->xdpy, False);
  else XFlush(xdo_->xdpy);
}

}  // namespace pinplot
