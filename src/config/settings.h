// The configuration file pinplot.cfg.
#pragma once

namespace pinplot {

struct Context;

inline constexpr const char* kConfigFileName = "pinplot.cfg";

// Rewrites pinplot.cfg from the window state (suppressed while settings are being loaded).
void savesettings(Context& ctx);

}  // namespace pinplot
