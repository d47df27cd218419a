// A world with every handler the settings reach installed, and configuration files built from
// the file the program writes for its initial state, changed line by line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/files.h"
#include "config/settings.h"
#include "posting/posting.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

namespace pinplot::testing {

inline void installSettingsHandlers(Context& ctx) {
  installTrackingHandlers(ctx);
  installPostingHandlers(ctx);
  installConfigHandlers(ctx);
}

class SettingsTest : public WorldTest {
 protected:
  SettingsTest() { installSettingsHandlers(ctx); }

  SettingsOutcome load(const std::string& content) {
    world.writeFile(kConfigFileName, content);
    return getsettings(ctx, settingsLinks());
  }
  std::string saved() const { return world.file(kConfigFileName); }
  std::string workFile(const std::string& name) const { return world.root.string() + "/" + name; }
};

class ConfigText {
 public:
  ConfigText() {
    const WorkDir data(std::filesystem::path(PINPLOT_TEST_DATA) / "config");
    lines_ = splitLines(data.readAll("initial_settings.cfg"));
  }
  // Line n (from 1) of the positional section.
  ConfigText& line(std::size_t n, const std::string& text) {
    lines_.at(n - 1) = text;
    return *this;
  }
  // Sets the value of a record, written as given after the comma; a new key is appended.
  ConfigText& record(const std::string& key, const std::string& value) {
    const std::string prefix = "\"" + key + "\",";
    for (std::string& l : lines_) {
      if (l.rfind(prefix, 0) == 0) {
        l = prefix + value;
        return *this;
      }
    }
    lines_.push_back(prefix + value);
    return *this;
  }
  ConfigText& without(const std::string& key) {
    std::erase_if(lines_, [&](const std::string& l) { return l.rfind("\"" + key + "\",", 0) == 0; });
    return *this;
  }
  // Only the positional section (no marker, no records).
  ConfigText& positionalOnly() {
    lines_.resize(15);
    return *this;
  }
  ConfigText& append(const std::string& l) {
    lines_.push_back(l);
    return *this;
  }
  std::string text() const {
    std::string out;
    for (const std::string& l : lines_) out += l + "\r\n";
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace pinplot::testing
