/*
 * Gives each unit slot a widget that assistive technology sees as a table row. The constructor
 * fixes the row's place from the slot's callsign field, and bindName then ties name and geometry
 * to the slot's fields through the binder. rowFields is the single list of those fields, shared by
 * the binding and by slotRowOf.
 */
#include "window/view/slot_rows.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

// The table's left part (the right-hand columns begin at 10078 twips); a row is as tall as the
// room to the next one, or to the band below the table for the last.
constexpr int kRowWidthTwips = 10040;
constexpr int kRowPitchTwips = 600;
constexpr int kBelowTableTwips = 6600;

std::vector<const Field*> rowFields(const StationSlot& slot) {
  return {&slot.CallsignID,      &slot.CallIDLastHeard, &slot.LabelCallidLetter, &slot.callsignlocation,
          &slot.callsigntrack,   &slot.Teamname,        &slot.LabelUnitState};
}

// Returning nullptr for any other object leaves it to Qt's other factories.
QAccessibleInterface* rowInterface(const QString&, QObject* object) {
  if (auto* row = dynamic_cast<SlotRow*>(object)) return new QAccessibleWidget(row, QAccessible::Row);
  return nullptr;
}

}  // namespace

SlotRow::SlotRow(const StationSlot& slot, QWidget* parent)
    : QWidget(parent), origin_(0, slot.CallsignID.top()) {
  setObjectName(QStringLiteral("SlotRow%1").arg(slot.number));
  // A row whose top is at 6100 would be min(600, 6600 - 6100) = 500 twips high, so that it ends at
  // the band below the table.
  const int height = std::min(kRowPitchTwips, kBelowTableTwips - origin_.y());
  setGeometry(pixelRect(0, origin_.y(), kRowWidthTwips, height));
}

void SlotRow::bindName(const StationSlot& slot, FieldBinder& binder) {
  for (const Field* field : rowFields(slot)) {
    // The callback keeps references to the slot and the binder, so both must outlive the binding.
    // Any one field's callback rebuilds the whole name and place.
    binder.bind(*field, [this, &slot, &binder] {
      const QString name = toQt(slotRowName(slot));
      if (accessibleName() != name) setAccessibleName(name);
      const double scale = binder.look().scale;
      const int height = std::min(kRowPitchTwips, kBelowTableTwips - origin_.y());
      const QRect place = pixelRect(0, origin_.y(), kRowWidthTwips, height, scale);
      if (geometry() != place) setGeometry(place);
    });
  }
}

int slotRowOf(const MainWindowState& state, const Field& field) {
  for (int n = 1; n <= kSlotCount; ++n) {
    for (const Field* f : rowFields(state.slots[n])) {
      // Fields are matched by address, so a copy of a field belongs to no row.
      if (f == &field) return n;
    }
  }
  return 0;
}

std::string slotRowName(const StationSlot& slot) {
  std::string name = std::string("Unit ") + slot.letter + ": ";
  name += slot.isFree() ? std::string("free") : slot.CallsignID.text();
  if (!slot.Teamname.text().empty()) name += ", " + slot.Teamname.text();
  if (!slot.isFree()) name += ", last heard " + slot.CallIDLastHeard.caption();
  if (!slot.LabelUnitState.caption().empty()) name += ", " + slot.LabelUnitState.caption();
  return name;
}

// Qt keeps a factory once, however often it is installed.
void installSlotRowRole() { QAccessible::installFactory(rowInterface); }

}  // namespace pinplot
