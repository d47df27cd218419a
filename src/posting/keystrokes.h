// The keystroke notation the map program automations are written in, read into key events.
//
//   notation      meaning                                   key events
//   "%FL"         Alt held for F, then L                    alt+F  L
//   "+%(T)"       Shift and Alt held for the group          shift+alt+T
//   "%(ONN)"      Alt held for each key of the group        alt+O  alt+N  alt+N
//   "^+({TAB 2})" Ctrl and Shift held, Tab twice            ctrl+shift+TAB  ctrl+shift+TAB
//   "{TAB}aaa"    a named key, then plain characters        TAB  a  a  a
//   "{RIGHT 2}"   a named key and its count                 RIGHT  RIGHT
//   "{+}"         a character that would be notation       +
//
// "+" Shift, "^" Ctrl, "%" Alt; they hold for the next key or for every key of the group in
// parentheses that follows. A name in braces is a named key (ENTER, TAB, F1..F12, LEFT, RIGHT,
// UP, DOWN, HOME, END, PGUP, PGDN, DEL, INS, ESC, BS, SPACE), or a single character typed as
// itself; a count after a blank repeats it. Every other character is typed as itself, a blank
// is the space bar. Notation that does not close (a brace or a parenthesis), an unknown name or
// a modifier with no key after it is an invalid call (error 5), as the map programs' own
// command strings never are.
//
// File paths and coordinates are never notation: `literalKeys` types every character as itself.
#pragma once

#include <string_view>
#include <vector>

#include "platform/window_automation.h"

namespace pinplot {

std::vector<KeyEvent> parseKeystrokes(std::string_view notation);

// Each character of a path as itself, with no modifiers: "%", "^", "+", "~", braces and
// parentheses included. The path is read as UTF-8 ("é" is one key, not two); a byte that is no
// UTF-8 (a single-byte path) is typed as its Latin-1 letter.
std::vector<KeyEvent> literalKeys(std::string_view text);

}  // namespace pinplot
