/*
 * Gives each test world its own temporary directory, which the file helpers work in and the
 * destructor removes.
 */
#include "support/test_world.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pinplot::testing {

namespace {

std::filesystem::path makeTemporaryRoot() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, the counter the worlds within
  // one: process 4711 gets "pinplot-test-4711-0", then "-1".
  auto path = std::filesystem::temp_directory_path() /
              ("pinplot-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An ended process with the same id may have left its files here.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

TestWorld::TestWorld() : root(makeTemporaryRoot()), dir(root) {}

TestWorld::~TestWorld() {
  // With an error code the removal does not throw on a file system error, which in a destructor
  // would end the test program.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

std::string TestWorld::file(const std::string& name) const {
  std::ifstream in(root / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TestWorld::hasFile(const std::string& name) const { return std::filesystem::exists(root / name); }

void TestWorld::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream out(root / name, std::ios::binary);
  out << content;
}

}  // namespace pinplot::testing
