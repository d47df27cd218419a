// Every menu entry the assembled program offers acts: an entry the operator can choose has a
// click handler, and one whose handler has not been written is disabled in the field list. None
// opens a window that has nothing in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/fakes.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// The entries that open a menu rather than act.
std::set<const Field*> menusOf(const MainWindowState& state) {
  std::set<const Field*> menus;
  for (const Field* f : state.allFields()) {
    if (f->kind() == FieldKind::MenuEntry && f->parent()) menus.insert(f->parent());
  }
  return menus;
}

// Entries whose handler the Qt window installs itself, since what they open is drawn by it.
const std::set<std::string> kOpenedByTheWindow = {"unitplotmenu", "messagesmenu"};

TEST(MenuHandlers, EveryEntryTheOperatorCanChooseHasAHandler) {
  testing::FakePorts ports;
  const fs::path dir = fs::temp_directory_path() / ("pinplot-menus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    Program program(ports.platform, dir);
    const std::set<const Field*> menus = menusOf(program.state);
    for (const Field* f : program.state.allFields()) {
      if (f->kind() != FieldKind::MenuEntry || menus.contains(f) || !f->enabled()) continue;
      if (kOpenedByTheWindow.contains(f->name())) continue;
      EXPECT_TRUE(f->handles(Event::Click)) << f->name() << " can be chosen but does nothing";
    }
  }
  fs::remove_all(dir);
}

// The windows that hold no field (nothing to show when opened).
std::vector<const Field*> emptyWindowsOf(const MainWindowState& state) {
  std::set<const Field*> holding;
  for (const Field* f : state.allFields()) {
    for (const Field* holder = f->parent(); holder; holder = holder->parent()) {
      if (holder->kind() == FieldKind::Form) holding.insert(holder);
    }
  }
  std::vector<const Field*> empty;
  for (const Field* f : state.allFields()) {
    if (f->kind() == FieldKind::Form && !holding.contains(f) && f != &state.pinplotMDIForm1 &&
        f != &state.Form1 && f != &state.pgmhelpwindow) {
      empty.push_back(f);
    }
  }
  return empty;
}

TEST(MenuHandlers, NoEntryTheOperatorCanChooseOpensAnEmptyWindow) {
  testing::FakePorts ports;
  const fs::path dir = fs::temp_directory_path() / ("pinplot-empty-windows-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    Program program(ports.platform, dir);
    const std::vector<const Field*> empty = emptyWindowsOf(program.state);
    const std::set<const Field*> menus = menusOf(program.state);
    for (Field* f : program.state.allFields()) {
      if (f->kind() != FieldKind::MenuEntry || menus.contains(f) || !f->enabled() || !f->handles(Event::Click))
        continue;
      f->userClick();
      for (const Field* window : empty) EXPECT_FALSE(window->visible()) << f->name() << " opens the empty " << window->name();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pinplot
