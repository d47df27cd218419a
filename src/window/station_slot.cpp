/*
 * Builds the fields of one row of the slot table and of its smaller copy on Form2. A constructor
 * hands its slot number n to the helpers, which work out place, colour and starting text as a
 * FieldInit, and each Field is made from that, the owner and a name formed from n. The callsign
 * caption is set last, and isFree later recognises an unused slot by that same text. The tables
 * are read at n - 1 without a range check, so n must be 1 to 8.
 */
#include "window/station_slot.h"

#include "common/text.h"
#include "window/main_window_state.h"

namespace pinplot {

namespace {

// Red is the high byte here but the low one in kSlotColourCodes: slot 6's navy is 0x000080 in this
// table and 800000 in the other. Neither is derived from the other, so a change of colour concerns
// both.
constexpr Colour kSlotColours[kSlotCount] = {0x0000FF, 0xC00000, 0x008000, 0x800080,
                                             0x000000, 0x000080, 0x804000, 0xFF00FF};
constexpr std::string_view kSlotColourCodes[kSlotCount] = {"ff0000", "ff",     "8000", "800080",
                                                           "0",      "800000", "80",   "ff00ff"};
// Row tops in twips; a wider gap between rows 4 and 5.
constexpr int kRowTop[kSlotCount] = {1680, 2280, 2880, 3480, 4320, 4920, 5520, 6120};

std::string numbered(const char* prefix, int n, const char* suffix = "") {
  return prefix + std::to_string(n) + suffix;
}

FieldInit slotText(int n, int left, int width, int height, double fontSize, bool locked) {
  FieldInit init{.kind = FieldKind::TextField, .back = slotColour(n), .fore = 0xFFFFFF, .locked = locked};
  init.left = left;
  init.top = kRowTop[n - 1];
  init.width = width;
  init.height = height;
  init.fontSize = fontSize;
  init.bold = fontSize >= 12;
  return init;
}

// Set 120 twips below the row's top, the label ends at 120 + 255 = 375, still within the 420 of
// the callsign box beside it. Rows 1 and 5, the first of each block of four, start gray; the
// others keep FieldInit's own background.
FieldInit lastHeardInit(int n) {
  FieldInit init{.kind = FieldKind::Label, .text = "00/00/00 00:00:00 AM"};
  if (n == 1 || n == 5) init.back = 0xC0C0C0;
  init.left = 1920;
  init.top = kRowTop[n - 1] + 120;
  init.width = 1680;
  init.height = 255;
  init.border = true;
  init.toolTip = "When this unit was last heard. Red: heard but not moving; gray: only minor movement; "
                 "green: moving or new.";
  return init;
}

// Slots 1 and 2 start checked, 3 and 4 start unchecked but enabled, and 5 to 8 start unchecked and
// disabled. Slot 2's box is pure red, brighter than the 0xC00000 of its text fields.
FieldInit trackInit(int n) {
  FieldInit init{.kind = FieldKind::CheckBox, .text = "TRACKING\n\"ON\"",
                 .back = n == 2 ? 0xFF0000 : slotColour(n), .fore = 0xFFFFFF};
  init.value = n <= 2 ? 1 : 0;
  init.enabled = n <= 4;
  init.left = 6360;
  init.top = kRowTop[n - 1];
  init.width = 1335;
  init.height = 375;
  init.toolTip = "Check to write this unit's positions to the map data files.";
  return init;
}

// Fills its column exactly: the last-heard label ends at 1920 + 1680 = 3600 and the location
// begins at 3600 + 360 = 3960, so a wider letter label would overlap it.
FieldInit letterInit(int n) {
  static const char* const kLetterCaptions[kSlotCount] = {"A-", "B-", "C-", "D-", "E-", "F-", "G-", "H-"};
  FieldInit init{.kind = FieldKind::Label, .text = kLetterCaptions[n - 1]};
  init.left = 3600;
  init.top = kRowTop[n - 1];
  init.width = 360;
  init.height = 435;
  // 16 rather than the layout's 18 points: the wider letters here ("H-") fit the column.
  init.fontSize = 16;
  init.toolTip = "The letter this unit carries on the map. Double-click to show its last report.";
  return init;
}

// Beside the tactical name: the state in words, for an operator who cannot tell the colours apart.
FieldInit stateInit(int n) {
  // The tactical name ends at 7920 + 1215 = 9135, which leaves 60 twips before this label.
  FieldInit init{.kind = FieldKind::Label, .back = kButtonFaceColour, .bold = true};
  init.align = Align::Centre;
  init.left = 9195;
  init.top = kRowTop[n - 1];
  init.width = 810;
  init.height = 420;
  init.toolTip = "The unit's state: new, moving, minor movement, not moving, quiet (not heard this minute), overdue or "
                 "EMERGENCY.";
  return init;
}

// Form2 lays the slots out as a small table of its own: letter, callsign, last heard, location.
constexpr int kMirrorRowTop = 120;
// Unlike the main table there is no wider gap after row 4: slot 5 sits at 120 + 4 * 600 = 2520.
constexpr int kMirrorRowStep = 600;

FieldInit mirrorInit(FieldKind kind, const Field& form, int n, int left, int width, const char* text = "") {
  FieldInit init{.kind = kind, .text = text};
  init.left = left;
  init.top = kMirrorRowTop + (n - 1) * kMirrorRowStep;
  init.width = width;
  init.height = 420;
  init.parent = &form;
  return init;
}

}  // namespace

Colour slotColour(int n) { return kSlotColours[n - 1]; }
char slotLetter(int n) { return static_cast<char>('A' + n - 1); }
std::string_view slotColourCode(int n) { return kSlotColourCodes[n - 1]; }

StationSlot::StationSlot(MainWindowState& owner, int n)
    : number(n),
      letter(slotLetter(n)),
      CallsignID(owner, numbered("CallsignID", n), [&] {
        FieldInit init = slotText(n, 240, 1575, 420, 12, false);
        init.toolTip = "The unit's callsign. Type a callsign to give this slot to that station.";
        return init;
      }()),
      Teamname(owner, numbered("Team", n, "name"), [&] {
        FieldInit init = slotText(n, 7920, 1215, 420, 12, false);
        init.toolTip = "The unit's tactical name, shown on the map when \"Map with Tactical Names\" is checked.";
        return init;
      }()),
      callsignlocation(owner, numbered("callsign", n, "location"), [&] {
        FieldInit init = slotText(n, 3960, 2295, 405, 12, true);
        init.text = "(latitude/longitude)";
        init.align = Align::Centre;
        init.toolTip = "The unit's last position, latitude and longitude in decimal degrees.";
        return init;
      }()),
      CallIDLastHeard(owner, numbered("CallID", n, "LastHeard"), lastHeardInit(n)),
      callsigntrack(owner, numbered("callsign", n, "track"), trackInit(n)),
      LabelCallidLetter(owner, std::string("LabelCallidLetter") + slotLetter(n), letterInit(n)),
      LabelUnitState(owner, numbered("UnitState", n), stateInit(n)) {
  CallsignID.setCaption(initialCallsign());
  Teamname.setCaption("Tac" + std::to_string(n));
}

namespace {
// MirrorSlot's constructor spells this prefix out for itself, so a change here has to be made
// there too.
constexpr std::string_view kInitialCallsignPrefix = "CALL ID-";
}  // namespace

std::string StationSlot::initialCallsign() const { return std::string(kInitialCallsignPrefix) + std::to_string(number); }

// Every report of a new station asks each slot: the initial callsign is formed only for a text
// that begins like it.
bool StationSlot::isFree() const {
  // In slot 3, "CALL ID-3" counts as free, but "CALL ID-5" passes the prefix test and then fails
  // holds(), so the slot counts as taken.
  const std::string& text = CallsignID.text();
  return text.empty() || (istartsWith(text, kInitialCallsignPrefix) && holds(initialCallsign()));
}

Colour movementColour(Movement movement) {
  switch (movement) {
    case Movement::Quiet: return kButtonFaceColour;
    case Movement::MinorMovement: return 0xFFFFFF;
    case Movement::New:
    case Movement::Moved: return 0x80FF80;
    case Movement::NotMoving: return 0xFF0000;
    case Movement::Overdue: return 0xFFFF00;
  }
  // Reached only by a value that is none of the enumerators.
  return kButtonFaceColour;
}

// The "Form2." prefix keeps these names apart from those of the StationSlot fields, which are
// given the same kind of owner. There is no holds() here, so a SlotTable of MirrorSlot can be
// indexed, but its find and findLast would not compile.
MirrorSlot::MirrorSlot(MainWindowState& owner, int n)
    : CallsignID(owner, numbered("Form2.CallsignID", n),
                 mirrorInit(FieldKind::TextField, owner.Form2, n, 600, 1575)),
      callsignlocation(owner, numbered("Form2.callsign", n, "location"),
                       mirrorInit(FieldKind::TextField, owner.Form2, n, 4080, 2175, "(latitude/longitude)")),
      CallIDLastHeard(owner, numbered("Form2.CallID", n, "LastHeard"),
                      mirrorInit(FieldKind::Label, owner.Form2, n, 2280, 1695, "00/00/00 00:00:00 AM")),
      LabelCallidLetter(owner, std::string("Form2.LabelCallidLetter") + slotLetter(n),
                        mirrorInit(FieldKind::Label, owner.Form2, n, 120, 375)) {
  CallsignID.setCaption("CALL ID-" + std::to_string(n));
  LabelCallidLetter.setCaption(std::string(1, slotLetter(n)) + "-");
}

}  // namespace pinplot
