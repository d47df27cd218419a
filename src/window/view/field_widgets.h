// The widget of each kind of field, placed by the field's own position and size, painted from
// the field by the binder (its tool tip too), and wired so that a person's edit or click runs
// the field's user entry point:
//   text field      QLineEdit     edit -> userEdit, double-click -> userDblClick
//   label           QLabel        click -> userClick, double-click -> userDblClick
//   check box       QCheckBox     click -> userClick
//   option button   QRadioButton  click -> userClick (the state keeps one per group)
//   command button  QPushButton   click -> userClick
//   frame           QGroupBox     holds the fields drawn inside it
//   folder list     QListWidget   double-click on a folder -> path set (its Change)
//   file list       QListWidget   click -> file name set, double-click -> userDblClick
#pragma once

#include <QPoint>
#include <QWidget>

namespace pinplot {

class Field;
class FieldBinder;

// True for the kinds that have a widget of their own on the form.
bool hasWidget(const Field& field);

// Creates the field's widget in `parent`; `origin` is the parent's top-left corner in the
// form's twips (fields keep their places in form coordinates). The widget's object name is the
// field's name. A command button grows about its centre to hold its caption, or, with
// `growLeftwards`, from its right edge (where a button sits close on its right and none on its left).
QWidget* createFieldWidget(Field& field, QWidget* parent, QPoint origin, FieldBinder& binder,
                           bool growLeftwards = false);

}  // namespace pinplot
