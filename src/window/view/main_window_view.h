// The program's window over the window state: the outer frame (caption, colour, maximised or
// normal place), the menu bar, and the main form with every field's widget, all kept in step
// by one binder.
#pragma once

#include <QMainWindow>
#include <string_view>

#include "window/view/field_binder.h"

namespace pinplot {

class MainWindowState;

class MainWindowView : public QMainWindow {
 public:
  explicit MainWindowView(MainWindowState& state);

  FieldBinder& binder() { return binder_; }
  QWidget* form() const { return form_; }
  // The widget drawn for a field, by the field's name (nullptr when it has none).
  QWidget* widgetOf(std::string_view fieldName) const;
  // The menu entry drawn for a field, by the field's name.
  QAction* actionOf(std::string_view fieldName) const;

 private:
  void bindOuterWindow(Field& outer);
  void bindForm(Field& form);

  MainWindowState& state_;
  FieldBinder binder_;
  QWidget* form_ = nullptr;
};

}  // namespace pinplot
