// The settings file is written by its saver, which follows the fields and the values a subsystem
// says it changed (MainWindowState::heldValueChanged): no folder but config asks for a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace pinplot {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = PINPLOT_SOURCE_DIR "/src";

// "path:line: text" for each call of savesettings outside src/config.
std::vector<std::string> savesOutsideConfig() {
  const std::regex call(R"re(\bsavesettings\s*\()re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
    const fs::path relative = fs::relative(entry.path(), kSourceDir);
    if (!entry.is_regular_file() || *relative.begin() == "config") continue;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (std::regex_search(line, call)) found.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(SettingsSaves, OnlyConfigAsksForASave) { EXPECT_EQ(savesOutsideConfig(), std::vector<std::string>{}); }

}  // namespace
}  // namespace pinplot
