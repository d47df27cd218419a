// The unit slot table as eight rows for assistive technology: each slot's widgets lie in a row
// of their own (transparent, the width of the table), which a screen reader reads as a table
// row named after what it shows: "Unit A: KF7ABC-9, Sweep 7, last heard 12:59:59 PM, moving".
#pragma once

#include <QWidget>
#include <string>

namespace pinplot {

class Field;
class FieldBinder;
class MainWindowState;
struct StationSlot;

class SlotRow : public QWidget {
 public:
  SlotRow(const StationSlot& slot, QWidget* parent);
  // The row's place in the form's twips: its fields are placed from its top-left corner.
  QPoint origin() const { return origin_; }
  // Its name follows its fields.
  void bindName(const StationSlot& slot, FieldBinder& binder);

 private:
  QPoint origin_;
};

// The number (1..8) of the slot whose row holds `field`; 0 for a field of no slot row.
int slotRowOf(const MainWindowState& state, const Field& field);

// What a row says: letter, callsign, tactical name, when last heard and the state.
std::string slotRowName(const StationSlot& slot);

// Makes the rows known to Qt's accessibility as table rows. Once per program.
void installSlotRowRole();

}  // namespace pinplot
