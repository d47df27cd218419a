// The names the window system knows the program's window by, read from the window's X
// properties on a private desktop: the class "Pinplot" (which the desktop entry's
// StartupWMClass names, so docks and task bars find its name and icon), the window's caption as
// its title, and "Pinplot" as its short name where a task bar or a minimised window shows that.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/private_desktop.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDesktop;

// The value of `key` in the desktop entry ("" when absent).
std::string desktopEntryValue(const std::string& key) {
  std::ifstream in(fs::path(PINPLOT_SOURCE_DIR) / "packaging" / "pinplot.desktop");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

TEST(WindowNames, ClassTitleAndShortNameNameTheProgram) {
  const PrivateDesktop& desktop = PrivateDesktop::shared();
  ASSERT_FALSE(desktop.display.empty()) << "no private X server with openbox (packages xvfb, openbox)";
  const fs::path dir = fs::temp_directory_path() / ("pinplot-window-names-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const pid_t program = testing::spawnOn({std::string(PINPLOT_BIN_DIR) + "/pinplot", "--workdir", dir.string()},
                                         desktop.display, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_NE(program, 0);
  std::uint64_t window = 0;
  EXPECT_TRUE(testing::waitFor([&] { return desktop.viewable(window = desktop.find("PINPLOT").id); }));
  // WM_CLASS holds the instance and the class, each ending in a zero byte.
  EXPECT_EQ(desktop.textProperty(window, "WM_CLASS"), std::string("pinplot\0Pinplot\0", 16));
  EXPECT_EQ(desktop.textProperty(window, "_NET_WM_NAME"), "PINPLOT  gps conversion program          Version 2.21");
  EXPECT_EQ(desktop.textProperty(window, "WM_NAME"), "PINPLOT  gps conversion program          Version 2.21");
  EXPECT_EQ(desktop.textProperty(window, "_NET_WM_ICON_NAME"), "Pinplot");
  testing::stopProcess(program);
  fs::remove_all(dir);
  EXPECT_EQ(desktopEntryValue("StartupWMClass"), "Pinplot");
  EXPECT_EQ(desktopEntryValue("Name"), "Pinplot");
}

}  // namespace
}  // namespace pinplot
