// The main window's menu bar, built from the menu entry fields. Each entry's caption, check
// mark, visibility and enabled state follow its field; choosing an entry runs its click.
#pragma once

class QMenuBar;

namespace pinplot {

class FieldBinder;
class MainWindowState;

void buildMenuBar(QMenuBar* bar, MainWindowState& state, FieldBinder& binder);

}  // namespace pinplot
