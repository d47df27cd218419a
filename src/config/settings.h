// The configuration file pinplot.cfg: written whole at every change of a saved setting, read
// once at start-up, deleted on request.
#pragma once

namespace pinplot {

struct Context;
class MainWindowState;

inline constexpr const char* kConfigFileName = "pinplot.cfg";
// Where the format test keeps the content of a file it has to delete.
inline constexpr const char* kOldConfigFileName = "pinplot.cfg.old";

// Rewrites pinplot.cfg from the window state (suppressed while settings are being loaded).
void savesettings(Context& ctx);

// What the reading calls in other subsystems, handed in by the program's assembly.
struct SettingsLinks {
  void (*checkimportfilename)(Context& ctx);       // after the MapTech import file is put back
  void (*selectmapdatadisplaytype)(Context& ctx);  // at the end, which also saves the file again
};

// How a reading ended: the whole file read, or the format test's answer took over: OK deleted
// the file, so the start-up is to run again from its start; Cancel ends the program.
enum class SettingsOutcome { Read, StartAgain, ProgramEnds };

// Reads pinplot.cfg into the window state; every value goes in through its field, so the
// handlers run as for the operator's own change, in the order of the file.
SettingsOutcome getsettings(Context& ctx, const SettingsLinks& links);

// Menu command "Reset All settings": deletes pinplot.cfg after confirmation.
void configreset_Click(Context& ctx);

// The configuration menu's reset entry.
void installConfigHandlers(Context& ctx);

}  // namespace pinplot
