/*
 * Checks the two ways in which text becomes key events. parseKeystrokes reads a notation with
 * modifiers, groups and named keys in braces and throws on malformed input, while literalKeys
 * types a text as it stands, one key for each character. The helpers flatten the events into
 * strings, so that a whole sequence is compared at once.
 */
#include "posting/keystrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "support/fakes.h"

namespace pinplot {
namespace {

using testing::keyText;

// The modifiers come out in a fixed order whatever order the notation had: "^+" is shown as
// "shift+ctrl+".
std::vector<std::string> texts(const std::vector<KeyEvent>& keys) {
  std::vector<std::string> out;
  for (const KeyEvent& k : keys) out.push_back(keyText(k));
  return out;
}

struct NotationCase {
  const char* notation;
  std::vector<std::string> keys;
  // Printed when the row fails, to say which rule of the notation was broken.
  const char* fault;
};

TEST(KeystrokeNotation, ReadsEveryStringTheAutomationsSend) {
  // A modifier covers the next key or a whole group: "%FL" holds Alt for F only, while "%(ONN)"
  // holds it for three keys. In "+({TAB 4}) " the count gives four shifted tabs, and the blank
  // after the parenthesis is unshifted.
  const NotationCase cases[] = {
      {"{F3}", {"F3"}, "a named key in braces"},
      {" ", {" "}, "a blank is the space bar"},
      {"%FL", {"alt+F", "L"}, "Alt holds only for the next key"},
      {"%O", {"alt+O"}, "Alt and a letter"},
      {"+%(T)", {"shift+alt+T"}, "two modifiers before a group"},
      {"%(w)", {"alt+w"}, "a lower-case letter stays lower case"},
      {"^+({TAB 2})", {"shift+ctrl+TAB", "shift+ctrl+TAB"}, "modifiers over a repeated named key"},
      {"+({TAB 4}) ", {"shift+TAB", "shift+TAB", "shift+TAB", "shift+TAB", " "},
       "the group's Shift ends at its parenthesis"},
      {"{TAB}aaa", {"TAB", "a", "a", "a"}, "plain characters after a named key"},
      {"^n", {"ctrl+n"}, "Ctrl"},
      {"%(ONN)", {"alt+O", "alt+N", "alt+N"}, "Alt held for each key of a group"},
      {"{RIGHT 2}", {"RIGHT", "RIGHT"}, "a count repeats the key"},
      {"{ENTER}", {"ENTER"}, "Enter"},
      {"{+}{%}{(}{}}", {"+", "%", "(", "}"}, "notation characters in braces are typed as themselves"},
      {"{enter}", {"ENTER"}, "key names without regard to case"},
  };
  for (const NotationCase& c : cases) EXPECT_EQ(texts(parseKeystrokes(c.notation)), c.keys) << c.fault;
}

// Covers an open group, an open brace, an unknown key, a modifier with no key after it, a stray
// parenthesis and a count that is no number.
TEST(KeystrokeNotation, RefusesNotationThatDoesNotClose) {
  for (const char* bad : {"%(ab", "{TAB", "{NOSUCHKEY}", "%", "a)", "{TAB x}"}) {
    try {
      parseKeystrokes(bad);
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
      // remaining strings are still tried.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), kInvalidCall) << bad;
    }
  }
}

TEST(KeystrokeNotation, LiteralTextTypesEveryCharacterAsItself) {
  // Full of characters that mean something in the notation. The size check holds because the rest
  // is ASCII and the lone \xE9 falls back to a single key.
  const std::string path = "C:\\Maps (1)+50%~^{x}[y]\xE9.txt";
  const std::vector<KeyEvent> keys = literalKeys(path);
  ASSERT_EQ(keys.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(keys[i].modifiers, 0u) << i;
    EXPECT_EQ(keys[i].key, NamedKey::None) << i;
    // The step through unsigned char matters where char is signed: \xE9 would otherwise widen to a
    // huge value instead of 0xE9.
    EXPECT_EQ(keys[i].character, static_cast<char32_t>(static_cast<unsigned char>(path[i]))) << i;
  }
  EXPECT_EQ(keys.back().character, U't');
  // ".txt" takes the last four places, so the fifth from the end is the \xE9.
  EXPECT_EQ(keys[path.size() - 5].character, U'\u00E9') << "a byte that is no UTF-8 is its Latin-1 letter";
}

std::u32string charactersTyped(const std::string& text) {
  std::u32string typed;
  for (const KeyEvent& key : literalKeys(text)) typed += key.character;
  return typed;
}

// Paths on Linux are UTF-8: each letter is one key, whatever its length in bytes; bytes that are
// no well-formed UTF-8 fall back to their Latin-1 letters one by one.
TEST(KeystrokeNotation, UnicodePathsAreTypedCharacterByCharacter) {
  // One literal is split after \x9F because the following "e" would be read as another hex digit.
  // In "\xE5\x9C/" the lead byte asks for two more bytes and gets one, so both bytes are typed as
  // Latin-1 letters and the slash stays a slash.
  const struct {
    std::string text;
    std::u32string typed;
    const char* fault;
  } cases[] = {
      {"/ops \xC3\xA9/a", U"/ops \u00E9/a", "a two-byte letter typed as its two bytes"},
      {"Stra\xC3\x9F" "e \xC3\xB8", U"Stra\u00DFe \u00F8", "sharp s and o with stroke"},
      {"\xE5\x9C\xB0\xE5\x9B\xBE", U"\u5730\u56FE", "a CJK letter is three bytes"},
      {"\xF0\x9F\x97\xBA", U"\U0001F5FA", "a letter past the first 65536 is four bytes"},
      {"\xE5\x9C/", U"\u00E5\u009C/", "a sequence cut short"},
      {"\xC0\xAF", U"\u00C0\u00AF", "an over-long slash is no slash"},
      {"\xED\xA0\x80", U"\u00ED\u00A0\u0080", "a surrogate half"},
      {"\xA9\xC3", U"\u00A9\u00C3", "a lone continuation byte, a lead byte at the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(charactersTyped(c.text), c.typed) << c.fault;
}

}  // namespace
}  // namespace pinplot
