// The main window's form: every field of a kind that has a widget, placed at its position,
// the fields of a frame inside that frame, and the fixed captions of the layout. The hidden
// mirror window's fields (named "Form2.") are not drawn here.
#pragma once

#include <QWidget>

namespace pinplot {

class FieldBinder;
class MainWindowState;

QWidget* buildForm(MainWindowState& state, FieldBinder& binder, QWidget* parent);

}  // namespace pinplot
