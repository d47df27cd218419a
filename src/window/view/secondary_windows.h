// The secondary windows the logic shows: the slot table's mirror Form2, the speed dialog Form3
// (modal, centred on the screen), the empty Form4Config and the reply window Form5Message. Each
// is a window of its own, shown while its form field is visible, with the widgets of the fields
// it holds; closing it with the window frame's button hides the form as its own cancel would.
// The help pages (pgmhelpwindow) have a viewer window of their own.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>
#include <vector>

namespace pinplot {

class FieldBinder;
class MainWindowState;

// The help pages' first page, installed beside the program (share/pinplot/help/index.html,
// also in the build tree); "" when it is not there.
QString helpPagePath();

// Builds the windows, and the viewer of the help pages; they belong to `parent` (the main window) and are kept in step by `binder`.
std::vector<QWidget*> buildSecondaryWindows(MainWindowState& state, FieldBinder& binder, QWidget* parent);

}  // namespace pinplot
