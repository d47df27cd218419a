// Code that acts on a field names it by its member, so a search for the field's name finds every
// place that acts on it. The registry's look-up by a name string is for tests and diagnostics;
// these folders must not use it.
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

// The registry's look-ups: field(any name) and find("a name").
const std::regex& fieldLookup() {
  static const std::regex lookup(R"re(\.field\s*\(|\.find\s*\(\s*")re");
  return lookup;
}

// "file:line: text" for each line of the folder that looks a field up by name.
std::vector<std::string> lookupsByName(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(kSourceDir / folder)) {
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (std::regex_search(line, fieldLookup())) {
        found.push_back(entry.path().filename().string() + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  return found;
}

TEST(FieldLookup, TheRecognizerFindsALookUpByName) {
  const std::regex& lookup = fieldLookup();
  EXPECT_TRUE(std::regex_search(std::string(R"(s.field("Option1ImportSA").setValue(1);)"), lookup));
  EXPECT_TRUE(std::regex_search(std::string("ctx.state.field(name).setEnabled(true);"), lookup));
  EXPECT_TRUE(std::regex_search(std::string(R"(state.find("File1"))"), lookup));
  EXPECT_FALSE(std::regex_search(std::string("text_.find('}', pos_ + 1);"), lookup));
  EXPECT_FALSE(std::regex_search(std::string("(s.*program.option).setValue(1);"), lookup));
}

TEST(FieldLookup, PostingAndConfigNameTheirFieldsByMember) {
  for (const char* folder : {"posting", "config"}) {
    const std::vector<std::string> found = lookupsByName(folder);
    EXPECT_TRUE(found.empty()) << folder << ": " << ::testing::PrintToString(found);
  }
}

}  // namespace
}  // namespace pinplot
