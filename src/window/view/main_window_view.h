// The program's window over the window state: the outer frame (caption, colour, maximised or
// normal place), the menu bar, the main form with every field's widget, and the secondary
// windows the logic shows, all kept in step by one binder.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPalette>
#include <string_view>
#include <vector>

#include "window/view/box_place.h"
#include "window/view/field_binder.h"

namespace pinplot {

class MainWindowState;

// The palette of the high-contrast look, for what Qt draws itself.
QPalette highContrastPalette();

class MainWindowView : public QMainWindow {
 public:
  explicit MainWindowView(MainWindowState& state);
  // Gives Qt's own drawing back its ordinary palette and font.
  ~MainWindowView() override;

  FieldBinder& binder() { return binder_; }
  QWidget* form() const { return form_; }
  // The widget drawn for a field, by the field's name (nullptr when it has none).
  QWidget* widgetOf(std::string_view fieldName) const;
  // A secondary window ("Form3", "Form5Message"), and the widget of one of its fields.
  QWidget* secondaryWindow(std::string_view formName) const;
  // The menu entry drawn for a field, by the field's name.
  QAction* actionOf(std::string_view fieldName) const;
  // Where message and input boxes may open: the window, its screen, and the shown part of the
  // unit slot table's left half, which they must leave clear.
  BoxRoom boxRoom() const;
  // A window of `wanted` size placed right of the unit slot table (the tactical names' column),
  // its top at the table's, within the screen: it leaves the table in view.
  QRect besideSlotTable(QSize wanted) const;

 protected:
  // The title bar's close button asks what the EXIT button asks: a slip of the hand must not end
  // the tracking, and an OK ends the program whatever other window is open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void bindOuterWindow(Field& outer);
  void bindForm(Field& form);
  void bindLook();
  QRect slotTableLeftHalfShown() const;

  MainWindowState& state_;
  FieldBinder binder_;
  QWidget* form_ = nullptr;
  std::vector<QWidget*> secondaryWindows_;
  QPalette ordinaryPalette_;
  QFont ordinaryFont_;
};

}  // namespace pinplot
