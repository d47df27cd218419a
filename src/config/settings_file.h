// Within config: pinplot.cfg written from the window state in one go (save_settings.cpp), for
// savesettings and the saver, which decide when.
#pragma once

namespace pinplot {

struct Context;

// Whether every step of the save completed (each failure is in pinplot.err).
bool writeSettingsFile(Context& ctx);

// What the status line shows after a save that failed.
inline constexpr const char* kSaveFailedWarning = " WARNING!!! Saving settings failed (see pinplot.err)";

// A failure met while a line of the file was rendered that leaves the file as it was (the
// password could not be protected): noted for the saver, which warns as for a failed save.
void noteSaveTrouble(Context& ctx);

}  // namespace pinplot
