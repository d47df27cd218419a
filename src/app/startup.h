// Start and end of the program, the error file cut and the debug-log switch.
#pragma once

#include <optional>
#include <string>

namespace pinplot {

struct Context;
struct SettingsLinks;

inline constexpr const char* kImportFileName = "pinplot.imp";

// Sources chosen on the command line: applied at the start once pinplot.cfg is read, before any
// source opens, and saved as the menus save them. Empty members leave the saved choice.
struct SourceChoices {
  std::string serialDevice;  // a device path
  std::string serialSpeed;   // bits per second
  bool serialKiss = false;
  std::string kissTcp;  // host:port
  std::string aprsIsHost;
  int aprsIsPort = 0;
  std::string aprsIsUser;
  std::optional<std::string> aprsIsPassword;
};
void chooseSourcesAtStart(Context& ctx, SourceChoices choices);

// The start-up sequence, with the command-line word ("", "t" or "import"). False when an import
// was asked for and its file could not be read.
bool Form_Load(Context& ctx, const std::string& commandLine);
// What the reading of pinplot.cfg calls in the other subsystems.
SettingsLinks settingsLinks();
// Cuts pinplot.err to its last 1001 lines, replaced in one step.
void errorfileresize(Context& ctx);
void toggledebuglog_Click(Context& ctx);
void exitbutton_Click(Context& ctx);
void exit_Click(Context& ctx);

// The exit button, the Exit menu entry, the debug-log menu entry, and the telnet connect command,
// which runs the start-up again without its command word and without reading pinplot.cfg.
void installStartupHandlers(Context& ctx);

}  // namespace pinplot
