// The window for an operator without a mouse or without sight of it: every control named for a
// screen reader, the Tab order of the layout, arrow keys within an option group, Return and
// Escape in every dialog and overlay, and a focus ring that stands out on any background.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace pinplot {

class Field;
class FieldBinder;
class MainWindowState;

// The name a screen reader says for a field's control: its caption, or the label beside it
// (a text field's buddy), "Unit C callsign" for the slots' controls. "" for none.
std::string accessibleNameOf(const MainWindowState& state, const Field& field);

// Names the widgets of the fields `window` holds (nullptr: the main window) inside `windowWidget`,
// and keeps the names with their captions.
void nameFields(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget);

// The Tab order of the main form: the top strip, then the unit slot table row by row, left to
// right, and what lies below it, then the right-hand columns, each from top to bottom, and the file
// buttons. An option group takes one stop (its chosen option); the arrow keys move within it.
void orderTabs(MainWindowState& state, QWidget* form);
void keyOptionGroups(MainWindowState& state, FieldBinder& binder, QWidget* windowWidget);

// Return presses a window's or an overlay's default button and Escape its cancel button; Return
// in the TNC box and in the reply box sends. `window` as for nameFields.
void keyDialogs(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget);
// For a secondary window: the button Return presses (nullptr: none) and the one Escape presses
// (nullptr: Escape hides the window).
struct DialogButtons {
  Field* defaultButton = nullptr;
  Field* cancelButton = nullptr;
};
DialogButtons dialogButtonsOf(MainWindowState& state, const Field& form);

// The shortcuts for what is done under pressure (clear the emergency, open the Unit Plot, the next
// unit) work while a text field has the focus too, where its own editing keys would take them
// (Ctrl+E and Ctrl+U are line editing keys on X11).
void keepPressureShortcuts(MainWindowState& state, QWidget* windowWidget);
// Their menu entries, whose keys work in every window of the program (the Unit Plot too).
std::vector<Field*> pressureEntries(MainWindowState& state);

// A ring around the control that has the input focus, drawn in black or white, whichever stands
// out more on the control's background (never below 4.5 to 1; 3 to 1 is asked of a focus mark),
// on every window of the program.
void showFocusRing(QWidget* window);

}  // namespace pinplot
