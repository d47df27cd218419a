// pinplot_key_recorder TITLE LOGFILE
//
// Opens a top-level X11 window titled TITLE (UTF-8) and appends one line to LOGFILE for every
// key pressed in it, then keeps running until it is killed. First line: "ready" once the window
// is asked to be mapped.
//
//   line            key received
//   "a" "F" "("     a character (Shift is part of the character and not written)
//   "é"             a character outside ASCII, in UTF-8
//   "alt+F"         Ctrl and Alt held, written before the character
//   "shift+Tab"     a key without a character: every held modifier and the key's X name
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string utf8(unsigned long cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The character a keysym types, or 0 for a key without one.
unsigned long characterOf(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) return sym;
  if ((sym & 0xff000000) == 0x01000000) return sym & 0x00ffffff;
  return 0;
}

std::string describe(XKeyEvent& event) {
  char text[16];
  KeySym sym = 0;
  XLookupString(&event, text, sizeof text, &sym, nullptr);
  std::string mods;
  const unsigned long character = characterOf(sym);
  if (!character && (event.state & ShiftMask)) mods += "shift+";
  if (event.state & ControlMask) mods += "ctrl+";
  if (event.state & Mod1Mask) mods += "alt+";
  if (character) return mods + utf8(character);
  const char* name = XKeysymToString(XLookupKeysym(&event, 0));
  return mods + (name ? name : "?");
}

void setTitle(Display* display, Window window, const char* title) {
  XStoreName(display, window, title);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, netName, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TITLE LOGFILE\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 3;
  FILE* log = std::fopen(argv[2], "a");
  if (!log) return 4;
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 10, 10, 320, 200, 1,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  setTitle(display, window, argv[1]);
  XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  XSync(display, False);
  std::fputs("ready\n", log);
  std::fflush(log);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) {
      KeySym sym = XLookupKeysym(&event.xkey, 0);
      if (IsModifierKey(sym)) continue;
      std::fputs((describe(event.xkey) + "\n").c_str(), log);
    } else if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
    }
    std::fflush(log);
  }
}
