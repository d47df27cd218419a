// Within config: pinplot.cfg written from the window state in one go (save_settings.cpp), for
// savesettings and the saver, which decide when.
#pragma once

namespace pinplot {

struct Context;

void writeSettingsFile(Context& ctx);

}  // namespace pinplot
