/*
 * Turns text into key events in two ways that share only the event type. Notation is read in one
 * left-to-right pass, where modifiers, groups and braces are resolved by small mutually calling
 * readers that advance a common position and append to a common list. Literal text skips that
 * grammar and is decoded character by character. Malformed notation throws, so a caller never
 * receives a partial list of keys.
 */
#include "posting/keystrokes.h"

#include <string>

#include "common/error.h"
#include "common/text.h"
#include "common/utf8.h"

namespace pinplot {

namespace {

struct KeyName {
  const char* name;
  NamedKey key;
};

constexpr KeyName kKeyNames[] = {
    {"ENTER", NamedKey::Enter},   {"TAB", NamedKey::Tab},         {"SPACE", NamedKey::Space},
    {"BS", NamedKey::Backspace},  {"BACKSPACE", NamedKey::Backspace}, {"DEL", NamedKey::Delete},
    {"DELETE", NamedKey::Delete}, {"INS", NamedKey::Insert},      {"INSERT", NamedKey::Insert},
    {"ESC", NamedKey::Escape},    {"HOME", NamedKey::Home},       {"END", NamedKey::End},
    {"PGUP", NamedKey::PageUp},   {"PGDN", NamedKey::PageDown},   {"LEFT", NamedKey::Left},
    {"RIGHT", NamedKey::Right},   {"UP", NamedKey::Up},           {"DOWN", NamedKey::Down},
    {"F1", NamedKey::F1},         {"F2", NamedKey::F2},           {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},         {"F5", NamedKey::F5},           {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},         {"F8", NamedKey::F8},           {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},       {"F11", NamedKey::F11},         {"F12", NamedKey::F12},
};

[[noreturn]] void invalidNotation() { throw PinplotError(kInvalidCall); }

unsigned modifierOf(char c) {
  switch (c) {
    case '+': return kShift;
    case '^': return kCtrl;
    case '%': return kAlt;
    default: return 0;
  }
}

// The unsigned parameter matters: byte 0xE9 becomes code point 233, where a signed char would
// widen to a huge value.
KeyEvent characterKey(unsigned char c, unsigned modifiers) {
  return KeyEvent{modifiers, NamedKey::None, static_cast<char32_t>(c)};
}

// The key a brace names: a named key, or one character typed as itself ("{+}", "{(}").
KeyEvent namedKey(std::string_view name, unsigned modifiers) {
  if (name.size() == 1) return characterKey(static_cast<unsigned char>(name[0]), modifiers);
  for (const KeyName& k : kKeyNames)
    if (iequals(name, k.name)) return KeyEvent{modifiers, k.key, 0};
  invalidNotation();
}

class NotationReader {
 public:
  explicit NotationReader(std::string_view text) : text_(text) {}

  std::vector<KeyEvent> readAll() {
    while (pos_ < text_.size()) readItem(0, false);
    return std::move(keys_);
  }

 private:
  // One key, brace or group, with the modifiers written before it.
  void readItem(unsigned held, bool inGroup) {
    // Modifiers pass down by value, so they end with their item or group, while nested ones add
    // up: "+%(T)" enters the group with 1 | 4 = 5.
    unsigned modifiers = held;
    while (pos_ < text_.size() && modifierOf(text_[pos_]) != 0) modifiers |= modifierOf(text_[pos_++]);
    if (pos_ >= text_.size()) invalidNotation();
    char c = text_[pos_];
    if (c == '(') return readGroup(modifiers);
    if (c == '{') return readBrace(modifiers);
    if (c == ')' && !inGroup) invalidNotation();
    keys_.push_back(characterKey(static_cast<unsigned char>(c), modifiers));
    ++pos_;
  }

  void readGroup(unsigned modifiers) {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != ')') readItem(modifiers, true);
    if (pos_ >= text_.size()) invalidNotation();
    ++pos_;
  }

  // "{NAME}" or "{NAME count}"; "{}}" is a closing brace typed as itself.
  void readBrace(unsigned modifiers) {
    // A plain search for the closing brace would stop at the second character of "{}}" and leave
    // an empty name, which is invalid.
    bool closingBrace = text_.substr(pos_, 3) == "{}}";
    std::size_t close = closingBrace ? pos_ + 2 : text_.find('}', pos_ + 1);
    if (close == std::string_view::npos) invalidNotation();
    std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    int count = 1;
    std::size_t blank = inside.find(' ');
    // A blank in first place is no separator, so "{ }" types a space; "{TAB 2}" splits at 3 into
    // "TAB" and "2". A count of 0 adds no keys.
    if (blank != std::string_view::npos && blank > 0) {
      count = countOf(inside.substr(blank + 1));
      inside = inside.substr(0, blank);
    }
    KeyEvent key = namedKey(inside, modifiers);
    for (int i = 0; i < count; ++i) keys_.push_back(key);
  }

  static int countOf(std::string_view digits) {
    // Four digits cap the count at 9999, which bounds the list and keeps the sum below from
    // overflowing.
    if (digits.empty() || digits.size() > 4) invalidNotation();
    int count = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') invalidNotation();
      count = count * 10 + (d - '0');
    }
    return count;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<KeyEvent> keys_;
};

}  // namespace

std::vector<KeyEvent> parseKeystrokes(std::string_view notation) { return NotationReader(notation).readAll(); }

std::vector<KeyEvent> literalKeys(std::string_view text) {
  std::vector<KeyEvent> keys;
  keys.reserve(text.size());
  // The loop has no step of its own: nextCharacter moves `at` past the bytes it read.
  for (std::size_t at = 0; at < text.size();) keys.push_back(KeyEvent{0, NamedKey::None, nextCharacter(text, at)});
  return keys;
}

}  // namespace pinplot
