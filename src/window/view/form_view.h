// The fields of a window, each where its row in the field list puts it: the main window's form
// holds every field that no secondary window holds; the fields of a frame are drawn inside it.
#pragma once

#include <QWidget>

namespace pinplot {

class Field;
class FieldBinder;
class MainWindowState;

// The secondary window holding `field` (through its frames), or nullptr for the main window's form.
const Field* windowOf(const Field& field);

// Creates the widget of every field `window` holds in `windowWidget` (nullptr: the main form).
void buildFields(MainWindowState& state, FieldBinder& binder, const Field* window, QWidget* windowWidget);

QWidget* buildForm(MainWindowState& state, FieldBinder& binder, QWidget* parent);

}  // namespace pinplot
