// Map posting: the posting driver (on command and once a minute) and the keystroke automation
// of the map programs that have no programming interface.
#pragma once

#include <functional>

namespace pinplot {

struct Context;

// The import file check (sets `importcommand` from the MapTech file's extension), owned by the
// import file selection; the MapTech automation runs it before each import.
using ImportFileCheck = std::function<void(Context&)>;

void installPostingHandlers(Context& ctx, ImportFileCheck checkimportfilename);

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
