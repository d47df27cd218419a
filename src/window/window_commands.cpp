/*
 * Carries out the window's menu and button commands, nearly all of them by setting fields of the
 * shared MainWindowState. installWindowHandlers connects them and starts two followers: one notes
 * in the context's memos which slot last got the focus, which nextunitmenu_Click starts from, and
 * the other copies slot fields to their counterparts in Form2. Small tables drive the setup pages,
 * the mirrored fields and the text sizes, so the functions that use the same table stay in step.
 */
#include "window/window_commands.h"

#include <algorithm>

#include <string_view>
#include <utility>

#include "common/numbers.h"
#include "common/text.h"
#include "platform/dialogs.h"
#include "window/context.h"
#include "window/click_handler.h"

namespace pinplot {

namespace {

constexpr int kNormalWindow = 0;
constexpr int kMaximisedWindow = 2;


// The outer window, normal, at a place; a size of 0 leaves that size as it is.
void placeOuterWindow(MainWindowState& s, int left, int top, int width, int height) {
  Field& outer = s.pinplotMDIForm1;
  outer.setWindowState(kNormalWindow);
  outer.setHeight(height);
  outer.setTop(top);
  outer.setLeft(left);
  if (width > 0) outer.setWidth(width);
}

void moveButton(Field& button, int top, int left, int height, int width) {
  button.setTop(top);
  button.setLeft(left);
  button.setHeight(height);
  button.setWidth(width);
}

struct SetupPage {
  const char* caption;
  int left, top;  // where the pages' frame goes; 0: it stays
};

const SetupPage kSetupPages[] = {
    {"Page 1: Welcome to the Pinplot New user SETUP WIZARD. Follow the instructions in this box to setup your "
     "copy of Pinplot the first time.At any time you can press NEXT (to skip or continue), BACK (to return to "
     "previous instructions), or CLOSE (to exit the Wizard).",
     3800, 2600},
    {"Page 2: First you need to decide and SELECT which map program you want to use.\r\nSelect from the available "
     "list by CLICKING on one of the map program options to the right.",
     6120, 3000},
    {"Page 3: Now you can choose what type of data you want to display to the map by SELECTING (to the right) one "
     "of the available data display options for your map program.\r\n\r\nNOTE: Hold your *Mouse over* an item at "
     "any time for a popup explaination.",
     8400, 2520},
    {"Page 4:  Sorry... This new user help is not yet complete. Press CLOSE button.", 0, 0},
};

// Pages count from 1. A number outside the table blanks the text and leaves the frame where it is.
void showSetupPage(MainWindowState& s, int page) {
  if (page < 1 || page > static_cast<int>(std::size(kSetupPages))) {
    s.LabelNewSetupText.setCaption("");
    return;
  }
  const SetupPage& shown = kSetupPages[page - 1];
  s.LabelNewSetupText.setCaption(shown.caption);
  // Page 4 has left 0, so the frame keeps the place of the page shown before it.
  if (shown.left == 0) return;
  s.FrameNewSetup.setLeft(shown.left);
  s.FrameNewSetup.setTop(shown.top);
}

// The setup pages' frame moves as one piece with what it holds.
void turnSetupPage(MainWindowState& s, int by) {
  // Going back stops at 1, but there is no upper stop: NEXT on page 4 gives 5, which shows an
  // empty text, and BACK from there shows page 4 again.
  s.setupPage = std::max(1, s.setupPage + by);
  showSetupPage(s, s.setupPage);
}

// Pairs a slot's field with its counterpart in Form2 as pointers to members, so that one entry
// serves every slot.
struct Mirrored {
  Field StationSlot::*slot;
  Field MirrorSlot::*mirror;
};

// The full copy, the search for a mirror field and the list of observed fields all run over this
// table, so a pair added here is taken up by all three.
constexpr Mirrored kMirrored[] = {
    {&StationSlot::CallsignID, &MirrorSlot::CallsignID},
    {&StationSlot::callsignlocation, &MirrorSlot::callsignlocation},
    {&StationSlot::CallIDLastHeard, &MirrorSlot::CallIDLastHeard},
    {&StationSlot::LabelCallidLetter, &MirrorSlot::LabelCallidLetter},
};

void copyField(const Field& from, Field& to) {
  to.setCaption(from.text());
  to.setBackColor(from.backColor());
  to.setForeColor(from.foreColor());
}

void copySlotTable(MainWindowState& s) {
  for (int n = 1; n <= kSlotCount; ++n) {
    for (const Mirrored& m : kMirrored) copyField(s.slots[n].*m.slot, s.form2slots[n].*m.mirror);
  }
}

// The mirror field of a slot field, or nullptr when `field` is none of the mirrored ones.
Field* mirrorOf(MainWindowState& s, const Field& field) {
  for (int n = 1; n <= kSlotCount; ++n) {
    for (const Mirrored& m : kMirrored) {
      if (&(s.slots[n].*m.slot) == &field) return &(s.form2slots[n].*m.mirror);
    }
  }
  return nullptr;
}

}  // namespace

// Width 0 keeps the window's present width.
void compressedviewmenu_Click(Context& ctx) { placeOuterWindow(ctx.state, 1, 1, 0, 710); }

void normalviewmenu_Click(Context& ctx) { placeOuterWindow(ctx.state, 10, 105, 12500, 8700); }

void maxviewmenu_Click(Context& ctx) { ctx.state.pinplotMDIForm1.setWindowState(kMaximisedWindow); }

// The button itself is the cover: it grows to 4935 by 9615 twips and shrinks back to 2055 by 735.
// configCovered, not the button's size, decides which way the next click goes.
void CoverConfigCmdBox_Click(Context& ctx) {
  Field& box = ctx.state.CoverConfigCmdBox;
  if (!ctx.state.configCovered) {
    moveButton(box, 1920, 10080, 9615, 4935);
    box.setCaption("Click to Un-Cover the Configuration boxes");
    ctx.state.configCovered = true;
    return;
  }
  moveButton(box, 1920, 12600, 735, 2055);
  box.setCaption("Click to Cover the Configuration boxes");
  ctx.state.configCovered = false;
}

void HiddenButton_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  // The visibility of this one field stands for the whole group, so code that shows or hides it
  // alone would make the next click turn the others the wrong way.
  const bool shown = !s.Option5ImportDelormeTOPO.visible();
  s.Option5ImportDelormeTOPO.setVisible(shown);
  if (shown) {
    // Tactical names are switched on here but are left as they are when the group is hidden again.
    for (int n = 1; n <= kSlotCount; ++n) s.slots[n].Teamname.setVisible(true);
  }
  for (Field* f : {&s.txfstring, &s.rxfstring, &s.mxfstring, &s.wptstring, &s.pltstring,
                   &s.menucreatenatgeotopoNowCallfile, &s.Form2}) {
    f->setVisible(shown);
  }
}

void NewSetupWizard_Click(Context& ctx) { ctx.state.FrameNewSetup.setVisible(true); }

void CommandNewSetupNEXT_Click(Context& ctx) { turnSetupPage(ctx.state, 1); }

void CommandNewSetupBACK_Click(Context& ctx) { turnSetupPage(ctx.state, -1); }

void CommandNewSetupCLOSE_Click(Context& ctx) { ctx.state.FrameNewSetup.setVisible(false); }

std::string aboutText() {
  return std::string("Pinplot Version ") + PINPLOT_VERSION + "\r\nCopyright 2026 The Pinplot developers\r\n" +
         "Follows radio units by their position reports and feeds map programs.";
}

void AboutMenu_Click(Context& ctx) {
  ctx.platform.dialogs().message({.prompt = aboutText(), .buttons = MessageButtons::Ok});
}

void pgmhelp_Click(Context& ctx) { ctx.state.pgmhelpwindow.setVisible(true); }

void setconfiguraiton_Click(Context& ctx) { ctx.state.Form4Config.setVisible(true); }

namespace {

// The slot whose callsign or tactical name the operator entered last; 0 for none yet.
struct CurrentUnit {
  int slot = 0;
};

struct TextSize {
  Field MainWindowState::*entry;
  int percent;
};
constexpr TextSize kTextSizes[] = {{&MainWindowState::textsize100, 100},
                                   {&MainWindowState::textsize125, 125},
                                   {&MainWindowState::textsize150, 150},
                                   {&MainWindowState::textsize200, 200}};

// The handler takes n by value, since the loop variable is gone when the event comes. It holds ctx
// by reference, so the context must outlive the handlers.
void followCurrentUnit(Context& ctx) {
  for (int n = 1; n <= kSlotCount; ++n) {
    for (Field* f : {&ctx.state.slots[n].CallsignID, &ctx.state.slots[n].Teamname}) {
      f->alsoOn(Event::GotFocus, [&ctx, n] { ctx.memos.of<CurrentUnit>().slot = n; });
    }
  }
}

}  // namespace

void nextunitmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const int from = ctx.memos.of<CurrentUnit>().slot;
  // This stays the choice when every slot is free: from 8 it is 8 % 8 + 1 = 1, and from 0, none
  // entered yet, it is also 1.
  int next = from % kSlotCount + 1;
  // The search starts after the current slot, wraps round and tests the current one last: from 3
  // the order is 4 to 8, then 1 to 3.
  for (int step = 1; step <= kSlotCount; ++step) {
    const int n = (from + step - 1) % kSlotCount + 1;
    if (!s.slots[n].isFree()) {
      next = n;
      break;
    }
  }
  // Stored directly, so the next call goes on from this slot whether or not setFocus raises
  // GotFocus.
  ctx.memos.of<CurrentUnit>().slot = next;
  s.slots[next].CallsignID.setFocus();
}

void highcontrastmenu_Click(Context& ctx) { ctx.state.highcontrastmenu.setChecked(!ctx.state.highcontrastmenu.checked()); }

int textSizePercent(const MainWindowState& state) {
  for (const TextSize& size : kTextSizes) {
    if ((state.*size.entry).checked()) return size.percent;
  }
  return 100;
}

void chooseTextSize(MainWindowState& state, int percent) {
  bool known = false;
  for (const TextSize& size : kTextSizes) known = known || size.percent == percent;
  // A size such as 130 is not in the table and becomes 100, so the loop below always leaves
  // exactly one entry checked.
  if (!known) percent = 100;
  for (const TextSize& size : kTextSizes) (state.*size.entry).setChecked(size.percent == percent);
}

void mirrorSlotTable(MainWindowState& state) {
  Interest interest{.attrs = {Attr::Visible, Attr::Text, Attr::BackColor, Attr::ForeColor}, .fields = {&state.Form2}};
  for (int n = 1; n <= kSlotCount; ++n) {
    for (const Mirrored& m : kMirrored) interest.fields.push_back(&(state.slots[n].*m.slot));
  }
  state.observe(
      [&state](const Field& field, Attr attr) {
        // Changes made while Form2 was hidden were not copied, so showing it brings the whole
        // table up to date.
        if (&field == &state.Form2 && attr == Attr::Visible && field.visible()) copySlotTable(state);
        // A slot field's own showing or hiding is not passed on; its text and colours go across
        // one field at a time while Form2 is visible.
        if (!state.Form2.visible() || attr == Attr::Visible) return;
        if (Field* mirror = mirrorOf(state, field)) copyField(field, *mirror);
      },
      std::move(interest));
}

void installWindowHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  // None of these steps can fail: they only set fields.
  onClick(ctx, s.compressedviewmenu, compressedviewmenu_Click);
  onClick(ctx, s.normalviewmenu, normalviewmenu_Click);
  onClick(ctx, s.maxviewmenu, maxviewmenu_Click);
  onClick(ctx, s.CoverConfigCmdBox, CoverConfigCmdBox_Click);
  onClick(ctx, s.HiddenButton, HiddenButton_Click);
  onClick(ctx, s.NewSetupWizard, NewSetupWizard_Click);
  onClick(ctx, s.CommandNewSetupNEXT, CommandNewSetupNEXT_Click);
  onClick(ctx, s.CommandNewSetupBACK, CommandNewSetupBACK_Click);
  onClick(ctx, s.CommandNewSetupCLOSE, CommandNewSetupCLOSE_Click);
  onClick(ctx, s.AboutMenu, AboutMenu_Click);
  onClick(ctx, s.pgmhelp, pgmhelp_Click);
  onClick(ctx, s.setconfiguraiton, setconfiguraiton_Click);
  onClick(ctx, s.nextunitmenu, nextunitmenu_Click);
  onClick(ctx, s.highcontrastmenu, highcontrastmenu_Click);
  // These use on() directly because each handler needs its own entry's percentage, which it keeps
  // as a copy.
  for (const TextSize& size : kTextSizes) {
    (s.*size.entry).on(Event::Click, [&s, percent = size.percent] { chooseTextSize(s, percent); });
  }
  followCurrentUnit(ctx);
  mirrorSlotTable(s);
}

}  // namespace pinplot
