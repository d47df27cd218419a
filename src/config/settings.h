// The configuration file pinplot.cfg: written whole at every change of a saved setting, read
// once at start-up, deleted on request. One saver writes it (settings_saver.cpp), following the
// fields; a subsystem that changes a setting held outside the fields (the status board, the
// serial device, the TAK links) tells the state (MainWindowState::heldValueChanged), and the
// saver follows that too.
#pragma once

namespace pinplot {

struct Context;
class MainWindowState;

inline constexpr const char* kConfigFileName = "pinplot.cfg";
// Where the format test keeps the content of a file it has to delete.
inline constexpr const char* kOldConfigFileName = "pinplot.cfg.old";

// Rewrites pinplot.cfg from the window state now, whether or not a setting changed (nothing
// while settings are being loaded). For the configuration's own commands only.
void savesettings(Context& ctx);

// Installs the saver: from then on pinplot.cfg is rewritten whenever a saved setting changes,
// except while settings load. A field that a line or record of the file writes is followed
// change by change; a value held outside the fields is compared at the end of each operator act.
void installSettingsSaver(Context& ctx);
// The settings as they are now count as saved, without a write: what the start-up fills in by
// default is no change of the operator's.
void takeSettingsAsSaved(Context& ctx);

// What the reading calls in other subsystems, handed in by the program's assembly.
struct SettingsLinks {
  void (*checkimportfilename)(Context& ctx);       // after the MapTech import file is put back
  void (*selectmapdatadisplaytype)(Context& ctx);  // at the end, before the file is written again
};

// How a reading ended: the whole file read, or the format test's answer took over: OK deleted
// the file, so the start-up is to run again from its start; Cancel ends the program.
enum class SettingsOutcome { Read, StartAgain, ProgramEnds };

// Reads pinplot.cfg into the window state, each value put back by its line or record of the
// layout, in the order of the file; then writes the file again, whole, in the current form.
SettingsOutcome getsettings(Context& ctx, const SettingsLinks& links);

// Puts the settings of pinplot.cfg into the window state, as getsettings does, but asks
// nothing, calls no other subsystem and writes nothing: for a run that only reads them (an export
// from the command line). A missing or unreadable file leaves the initial settings.
void readSettingsOnly(Context& ctx);

// Menu command "Reset All settings": deletes pinplot.cfg after confirmation.
void configreset_Click(Context& ctx);

// The configuration menu's reset entry, and the saver.
void installConfigHandlers(Context& ctx);

}  // namespace pinplot
