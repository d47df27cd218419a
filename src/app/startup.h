// Start and end of the program, the error file cut and the debug-log switch.
#pragma once

#include <string>

namespace pinplot {

struct Context;
struct SettingsLinks;

inline constexpr const char* kImportFileName = "pinplot.imp";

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
