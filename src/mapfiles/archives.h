// Archives of the MapTech and OziExplorer waypoint files under ./data, and the view and delete
// actions over every data file.
#pragma once

#include <functional>

#include <string>
#include <string_view>

namespace pinplot {

struct Context;
class Launcher;

// "01".."09", then 10, 11, ...: the number as it appears in an archive's name.
std::string archiveNumberText(long number);

// Copies pinplot.txf/.rxf/.mxf (and .wpt when present) to the first free ./data/pinplotNN.* and
// removes them.
void exportarchive_Click(Context& ctx);

// The first desktop text editor on the PATH, else the desktop's opener.
std::string defaultTextEditor(Launcher& launcher);
// The text editor the view actions open data files in: the operator's choice, else the default.
std::string textEditor(Context& ctx);

// Matches a file name against a pattern with "*" and "?", without regard to letter case.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The view, delete and Fresh Start actions of the data file buttons and menu.
void installDataFileManagementHandlers(Context& ctx);
// Told after the Fresh Start has deleted the data files (what else the operation kept starts anew).
void onFreshStart(Context& ctx, std::function<void()> listener);

}  // namespace pinplot
