#include "posting/keystrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "support/fakes.h"

namespace pinplot {
namespace {

using testing::keyText;

std::vector<std::string> texts(const std::vector<KeyEvent>& keys) {
  std::vector<std::string> out;
  for (const KeyEvent& k : keys) out.push_back(keyText(k));
  return out;
}

struct NotationCase {
  const char* notation;
  std::vector<std::string> keys;
  const char* fault;
};

TEST(KeystrokeNotation, ReadsEveryStringTheAutomationsSend) {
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

TEST(KeystrokeNotation, RefusesNotationThatDoesNotClose) {
  for (const char* bad : {"%(ab", "{TAB", "{NOSUCHKEY}", "%", "a)", "{TAB x}"}) {
    try {
      parseKeystrokes(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), kInvalidCall) << bad;
    }
  }
}

TEST(KeystrokeNotation, LiteralTextTypesEveryCharacterAsItself) {
  const std::string path = "C:\\Maps (1)+50%~^{x}[y]\xE9.txt";
  const std::vector<KeyEvent> keys = literalKeys(path);
  ASSERT_EQ(keys.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(keys[i].modifiers, 0u) << i;
    EXPECT_EQ(keys[i].key, NamedKey::None) << i;
    EXPECT_EQ(keys[i].character, static_cast<char32_t>(static_cast<unsigned char>(path[i]))) << i;
  }
  EXPECT_EQ(keys.back().character, U't');
  EXPECT_EQ(keys[path.size() - 5].character, U'\u00E9') << "a byte above 127 is its Latin-1 letter";
}

}  // namespace
}  // namespace pinplot
