// The field list as one table: every row's holder is of a kind that can hold it, lies around
// it, and comes before it; names and menu keys are unique. A misspelt holder does not compile
// (rows name their holder by member), so what is left to check is that it is the right one.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "common/text.h"
#include "window/main_window_state.h"

namespace pinplot {
namespace {

bool isControl(const Field& f) {
  return f.kind() != FieldKind::MenuEntry && f.kind() != FieldKind::Form && f.kind() != FieldKind::Timer &&
         f.kind() != FieldKind::Device;
}

bool holds(const Field& holder, const Field& f) {
  if (holder.kind() == FieldKind::Form) return f.left() + f.width() <= holder.width() && f.top() + f.height() <= holder.height();
  return f.left() >= holder.left() && f.top() >= holder.top() && f.left() + f.width() <= holder.left() + holder.width() &&
         f.top() + f.height() <= holder.top() + holder.height();
}

TEST(LayoutTable, EveryRowsHolderFitsIt) {
  MainWindowState state;
  std::map<const Field*, std::size_t> position;
  for (const Field* f : state.allFields()) position[f] = position.size();
  for (const Field* f : state.allFields()) {
    const Field* holder = f->parent();
    if (!holder) continue;
    EXPECT_LT(position.at(holder), position.at(f)) << f->name() << " is listed before its holder " << holder->name();
    if (f->kind() == FieldKind::MenuEntry) {
      EXPECT_EQ(holder->kind(), FieldKind::MenuEntry) << f->name() << " in " << holder->name();
      continue;
    }
    ASSERT_TRUE(isControl(*f)) << f->name() << " cannot be held";
    ASSERT_TRUE(holder->kind() == FieldKind::Frame || holder->kind() == FieldKind::Form)
        << f->name() << " is held by " << holder->name() << ", which is no frame or window";
    EXPECT_TRUE(holds(*holder, *f)) << f->name() << " lies outside " << holder->name();
  }
}

TEST(LayoutTable, NamesAndMenuKeysAreUnique) {
  MainWindowState state;
  std::set<std::string> names, keys;
  for (const Field* f : state.allFields()) {
    EXPECT_TRUE(names.insert(lower(f->name())).second) << "two fields named " << f->name();
    if (!f->shortcut().empty()) {
      EXPECT_TRUE(keys.insert(lower(f->shortcut())).second) << "two entries on " << f->shortcut();
    }
    if (f->kind() != FieldKind::MenuEntry) {
      EXPECT_TRUE(f->shortcut().empty() && !f->separatorBefore()) << f->name() << " is no menu entry";
    }
  }
}

// The menu bar's entries as the operator sees them, with their keys.
TEST(LayoutTable, TheMenuBarHoldsItsMenusInOrder) {
  MainWindowState state;
  std::string bar;
  for (const Field* f : state.allFields()) {
    if (f->kind() == FieldKind::MenuEntry && !f->parent()) bar += f->caption() + "|";
  }
  EXPECT_EQ(bar, "&File|&Stations|P&orts|&Configuration|&Window|&Help|&POST to Map|");
  // Alt and a letter opens the menu of that letter; two menus on one letter leave the second
  // out of reach of the key (Alt+P would open a menu instead of posting).
  std::set<char> letters;
  for (const Field* f : state.allFields()) {
    if (f->kind() != FieldKind::MenuEntry || f->parent()) continue;
    const std::size_t amp = f->caption().find('&');
    ASSERT_NE(amp, std::string::npos) << f->name();
    EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(f->caption()[amp + 1]))).second)
        << f->name() << " shares its access key";
  }
  const std::map<std::string, std::string> keys = {
      {"captureallON", "Ctrl+A"}, {"captureallOFF", "Ctrl+O"}, {"TelnetActivate", "Ctrl+T"},
      {"stoptelnetconnection", "Ctrl+S"}, {"pgmhelp", "F1"}};
  for (const auto& [name, key] : keys) EXPECT_EQ(state.field(name).shortcut(), key) << name;
}

}  // namespace
}  // namespace pinplot
