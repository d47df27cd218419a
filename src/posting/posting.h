// Map posting: which map program the positions go to, in which display format they are shown,
// which data files are created, and which data file each map program imports.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

struct Context;

// Enables the display formats that suit the selected map program (nothing while settings load).
void selectmapdatadisplaytype(Context& ctx);
// Derives the MapTech import command (`importcommand`) from the import file and import style.
void checkimportfilename(Context& ctx);
// The extension of a path's file name (".rxf"), letter case kept; "" when the file name has no
// full stop. Folders are separated by "/" (or "\" in a path typed the Windows way).
std::string importFileExtension(std::string_view path);

// Installs the handlers of the map program and display format options, the file-creation
// menu, the posting switches and the import file selection. Called once at start-up.
void installPostingHandlers(Context& ctx);

// Installs the posting driver's handlers: the post-now button, menu, notice and timer.
void installPostingDriverHandlers(Context& ctx);

// The post-now action of the button, the menu, the notice and the timer.
void importtomapnow(Context& ctx);

// The automations of each map program, and the window search they share.
void importmapfindprogram(Context& ctx);
void importSA(Context& ctx);
void autoimport(Context& ctx);
void ImportDelormeTopo(Context& ctx);
void ImportNatGeoTOPO(Context& ctx);
void findstaSA5(Context& ctx);

}  // namespace pinplot
