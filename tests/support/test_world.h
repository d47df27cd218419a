// One fixture for every subsystem's tests: a temporary working directory, a fresh window state,
// the fake platform with a fixed clock (12/15/2026 2:30:05 PM) and the context over them.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "window/context.h"

namespace pinplot::testing {

class TestWorld : public FakePorts {
 public:
  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // A file of the working directory, read as bytes ("" when absent).
  std::string file(const std::string& name) const;
  bool hasFile(const std::string& name) const;
  void writeFile(const std::string& name, const std::string& content) const;

  // A context over another window state, with this world's platform, directory and files.
  Context over(MainWindowState& otherState) { return Context{otherState, platform, dir, errors, memos}; }

  std::filesystem::path root;
  WorkDir dir;
  ErrorLog errors{dir, clock};
  MainWindowState state;
  Memos memos;
  Context ctx = over(state);
};

// A test fixture that owns a world.
class WorldTest : public ::testing::Test {
 protected:
  TestWorld world;
  MainWindowState& state = world.state;
  Context& ctx = world.ctx;
};

}  // namespace pinplot::testing
