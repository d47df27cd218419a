// The slot table and the units: the table's callsign, tactical name and tracking box are where
// the operator names and follows a unit, so each edit of them (typed, or set by the logic, which
// raises the same events) changes the slot's unit; the rest of a slot's row (location, last heard
// and its colours, the state word, the letter's line) shows its unit, written here only.
//
//   last-heard box   caption: the time last heard       back colour: the movement's
//   in an emergency  caption: "EMERGENCY 2:30 PM"       red on white and white on red by turns
//   state word       caption: "moving", "EMERGENCY" ... back colour: the last-heard box's
//   letter           caption: "A*" with unread messages, "A-" without; back colour: yellow, face
#include "tracking/tracking.h"
#include "tracking/tracking_internal.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

std::string unitCallsign(const StationSlot& slot) { return slot.isFree() ? std::string() : slot.CallsignID.text(); }

void takeSlotTable(Context& ctx) {
  Units& units = unitsOf(ctx);
  const Units::Batch batch(units);
  for (int n = 1; n <= kSlotCount; ++n) {
    const StationSlot& slot = ctx.state.slots[n];
    units.setCallsign(n, unitCallsign(slot));
    units.setTactical(n, slot.Teamname.text());
    units.setTracked(n, slot.callsigntrack.value() == 1);
  }
}

}  // namespace

namespace {
constexpr Colour kEmergencyText = 0xFF0000;
constexpr Colour kEmergencyBack = 0xFFFFFF;
// A darker red than the blinking box's: the word stays readable on white.
constexpr Colour kEmergencyWord = 0xC00000;

constexpr unsigned kStateAspects = Aspect::Callsign | Aspect::Heard | Aspect::Movement | Aspect::Emergency |
                                   Aspect::Overdue;

constexpr Colour kUnreadMarkColour = 0xFFFF00;

// The slot row's mark of unread messages: the letter says "A*" on yellow until the operator reads
// the unit's conversation.
void showMessageMark(Context& ctx, int n) {
  const bool unread = unitsOf(ctx)[n].unreadMessages > 0;
  Field& letter = ctx.state.slots[n].LabelCallidLetter;
  const std::string caption = std::string(1, slotLetter(n)) + (unread ? "*" : "-");
  if (letter.caption() == caption) return;
  letter.setCaption(caption);
  letter.setBackColor(unread ? kUnreadMarkColour : kButtonFaceColour);
}

void showStateWord(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  Field& word = ctx.state.slots[n].LabelUnitState;
  word.setCaption(stateWord(unit));
  word.setBackColor(unit.emergency ? kEmergencyBack : movementColour(unit.movement));
  word.setForeColor(unit.emergency ? kEmergencyWord : kWindowTextColour);
}


// The mark and, beside it, the time of day the unit was last heard to the minute ("EMERGENCY
// 2:30 PM"): the operator sent to the unit needs to know how old its last position is, and the
// seconds would not fit the box at the larger text sizes.
std::string emergencyCaption(const std::string& lastHeard) {
  const std::size_t space = lastHeard.find(' ');
  std::string time = space == std::string::npos ? lastHeard : lastHeard.substr(space + 1);
  const std::size_t first = time.find(':');
  const std::size_t second = first == std::string::npos ? first : time.find(':', first + 1);
  if (second != std::string::npos && second + 3 <= time.size()) time.erase(second, 3);
  return time.empty() ? std::string(kEmergencyCaption) : std::string(kEmergencyCaption) + " " + time;
}
}  // namespace

std::string stateWord(const Unit& unit) {
  if (unit.isFree()) return "";
  if (unit.emergency) return kEmergencyCaption;
  if (unit.movement == Movement::Quiet && unit.heardMinute == 0) return "";
  return movementWord(unit.movement);
}

void showLastHeard(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  Field& box = ctx.state.slots[n].CallIDLastHeard;
  if (unit.emergency) box.setCaption(emergencyCaption(unit.heardShown));
  else box.setCaption(unit.heardShown.empty() ? "0" : unit.heardShown);
}

void showMovement(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  if (!unit.emergency) ctx.state.slots[n].CallIDLastHeard.setBackColor(movementColour(unit.movement));
}

void showEmergencyMark(Context& ctx, int n) {
  Field& box = ctx.state.slots[n].CallIDLastHeard;
  if (unitsOf(ctx)[n].emergency) {
    showLastHeard(ctx, n);
    lightEmergency(ctx, n, true);
    return;
  }
  box.setForeColor(kWindowTextColour);
  showLastHeard(ctx, n);
  showMovement(ctx, n);
}

// Red on white, then white on red: the box blinks and its text stays readable.
void lightEmergency(Context& ctx, int n, bool lit) {
  if (!unitsOf(ctx)[n].emergency) return;
  Field& box = ctx.state.slots[n].CallIDLastHeard;
  box.setForeColor(lit ? kEmergencyText : kEmergencyBack);
  box.setBackColor(lit ? kEmergencyBack : kEmergencyText);
}

void showLocation(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  const std::string_view location = unit.storedLocation.empty() ? kNoLocation : std::string_view(unit.storedLocation);
  ctx.state.slots[n].callsignlocation.setText(location);
  if (n == 1) ctx.state.form2slots[1].callsignlocation.setText(location);
}

void showLastLine(Context& ctx, int n) { ctx.state.slots[n].LabelCallidLetter.setToolTip(unitsOf(ctx)[n].lastLine); }

void showUnitInSlot(Context& ctx, int n) {
  showLocation(ctx, n);
  showLastLine(ctx, n);
  showEmergency(ctx, n, unitsOf(ctx)[n].emergency);
}

void installUnitFields(Context& ctx) {
  unitsOf(ctx).subscribe([&ctx](const Units&, const UnitChange& change) {
    if ((change.aspects & kStateAspects) != 0) showStateWord(ctx, change.slot);
    if (change.has(Aspect::Messages)) showMessageMark(ctx, change.slot);
  });
  takeSlotTable(ctx);
  for (int n = 1; n <= kSlotCount; ++n) {
    StationSlot& slot = ctx.state.slots[n];
    slot.Teamname.alsoOn(Event::Change, [&ctx, &slot, n] { unitsOf(ctx).setTactical(n, slot.Teamname.text()); });
    slot.callsigntrack.alsoOn(Event::Click,
                              [&ctx, &slot, n] { unitsOf(ctx).setTracked(n, slot.callsigntrack.value() == 1); });
  }
}

}  // namespace pinplot
