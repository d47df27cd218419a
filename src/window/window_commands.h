// The window's own commands, which belong to no other subsystem: the view modes, the cover over
// the configuration area, the developer view, the setup help pages, the About box, the help
// pages, the empty configuration window, and the mirror window Form2 following the slot table.
#pragma once

#include <string>

namespace pinplot {

struct Context;
class MainWindowState;

void compressedviewmenu_Click(Context& ctx);
void normalviewmenu_Click(Context& ctx);
void maxviewmenu_Click(Context& ctx);
void CoverConfigCmdBox_Click(Context& ctx);
void HiddenButton_Click(Context& ctx);
void NewSetupWizard_Click(Context& ctx);
void CommandNewSetupNEXT_Click(Context& ctx);
void CommandNewSetupBACK_Click(Context& ctx);
void CommandNewSetupCLOSE_Click(Context& ctx);
void AboutMenu_Click(Context& ctx);
void pgmhelp_Click(Context& ctx);
void setconfiguraiton_Click(Context& ctx);

// The next unit: the input focus moves to the callsign of the next slot that holds a station
// (after the unit last entered), or of the next slot when none holds one.
void nextunitmenu_Click(Context& ctx);
// The palette of high contrast, switched on and off; and the text size, one of four.
void highcontrastmenu_Click(Context& ctx);
// The text size chosen in percent (100, 125, 150 or 200), and the choice of one.
int textSizePercent(const MainWindowState& state);
void chooseTextSize(MainWindowState& state, int percent);

// The About box's text: product, version, copyright and comment lines.
std::string aboutText();

// Copies the slot table into Form2 while Form2 is shown, and all of it when Form2 is shown.
void mirrorSlotTable(MainWindowState& state);

void installWindowHandlers(Context& ctx);

}  // namespace pinplot
