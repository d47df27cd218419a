// The secondary windows the logic shows: the speed dialog Form3 (modal, centred on the screen)
// and the reply window Form5Message. Each is a window of its own, shown while its form field is
// visible, with its fields' widgets placed from their rows; closing it with the window frame's
// button hides the form as its own cancel would.
#pragma once

#include <QWidget>
#include <string_view>
#include <vector>

namespace pinplot {

class FieldBinder;
class MainWindowState;

// Builds the windows; they belong to `parent` (the main window) and are kept in step by `binder`.
std::vector<QWidget*> buildSecondaryWindows(MainWindowState& state, FieldBinder& binder, QWidget* parent);

}  // namespace pinplot
