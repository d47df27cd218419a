// The window's own commands: view modes, the cover box, the developer view, the setup pages,
// the About box, the help pages, the empty configuration window and the Form2 mirror.
#include "window/window_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// These tests drive the window's commands through the state alone, with no widgets. A user click
// on a field runs the handler installed in SetUp, and the test reads the fields it changed
// straight afterwards, without serving events. The tests that click repeatedly depend on their
// order, because each click starts from what the one before left behind.
class WindowCommandsTest : public WorldTest {
 protected:
  void SetUp() override { installWindowHandlers(ctx); }
};

TEST_F(WindowCommandsTest, ViewModesPlaceTheOuterWindow) {
  Field& outer = state.pinplotMDIForm1;
  // Checked first so that the normal view is seen to change the window state from 2 to 0.
  EXPECT_EQ(outer.windowState(), 2);  // it opens maximised
  state.normalviewmenu.userClick();
  EXPECT_EQ(outer.windowState(), 0);
  EXPECT_EQ(outer.left(), 10);
  EXPECT_EQ(outer.top(), 105);
  EXPECT_EQ(outer.width(), 12500);
  EXPECT_EQ(outer.height(), 8700);
  state.compressedviewmenu.userClick();
  EXPECT_EQ(outer.windowState(), 0);
  EXPECT_EQ(outer.left(), 1);
  EXPECT_EQ(outer.top(), 1);
  EXPECT_EQ(outer.height(), 710);
  EXPECT_EQ(outer.width(), 12500);  // the compressed view keeps the width
  state.maxviewmenu.userClick();
  EXPECT_EQ(outer.windowState(), 2);
}

TEST_F(WindowCommandsTest, TheCoverBoxTogglesAndTwoClicksPutItBack) {
  Field& box = state.CoverConfigCmdBox;
  box.userClick();
  EXPECT_TRUE(state.configCovered);
  EXPECT_EQ(box.caption(), "Click to Un-Cover the Configuration boxes");
  // Compared as one array in the order top, left, height, width. Covering keeps the top at 1920
  // and moves the left edge from 12600 to 10080, while the height grows from 735 to 9615.
  EXPECT_EQ((std::array{box.top(), box.left(), box.height(), box.width()}), (std::array{1920, 10080, 9615, 4935}));
  box.userClick();
  EXPECT_FALSE(state.configCovered);
  EXPECT_EQ(box.caption(), "Click to Cover the Configuration boxes");
  EXPECT_EQ((std::array{box.top(), box.left(), box.height(), box.width()}), (std::array{1920, 12600, 735, 2055}));
}

TEST_F(WindowCommandsTest, TheHiddenButtonShowsTheDeveloperViewAndHidesItAgainButTheTacticalNames) {
  // Hidden beforehand, so that their showing up later is the work of the click.
  for (int n = 1; n <= kSlotCount; ++n) state.slots[n].Teamname.setVisible(false);
  // These fields follow the button both ways; the Teamname fields are left out because the second
  // click does not hide them.
  Field* developerView[] = {&state.Option5ImportDelormeTOPO, &state.txfstring, &state.rxfstring, &state.mxfstring,
                            &state.wptstring, &state.pltstring, &state.menucreatenatgeotopoNowCallfile, &state.Form2};
  state.HiddenButton.userClick();
  for (Field* f : developerView) EXPECT_TRUE(f->visible()) << f->name();
  for (int n = 1; n <= kSlotCount; ++n) EXPECT_TRUE(state.slots[n].Teamname.visible()) << n;
  state.HiddenButton.userClick();
  for (Field* f : developerView) EXPECT_FALSE(f->visible()) << f->name();
  for (int n = 1; n <= kSlotCount; ++n) EXPECT_TRUE(state.slots[n].Teamname.visible()) << n;
}

TEST_F(WindowCommandsTest, SetupPagesTurnForwardAndBack) {
  // One click and what must hold after it. The button is a reference, so the table acts on the
  // state's own fields.
  struct Step {
    const char* what;
    Field& button;
    const char* captionStart;  // "" for an empty caption
    int frameLeft;
  };
  state.NewSetupWizard.setEnabled(true);
  state.NewSetupWizard.userClick();
  EXPECT_TRUE(state.FrameNewSetup.visible());
  // The rows form one walk through pages 1, 1, 2, 3, 2, 3, 4, 5, 4, so none can be moved or
  // dropped alone. The frame moves right up to page 3 and stays at 8400 from there on. The page
  // past the last has an empty caption but still counts: BACK from it leads to page 4, not page 3.
  const Step steps[] = {
      {"first NEXT", state.CommandNewSetupNEXT, "Page 1: Welcome", 3800},
      {"BACK on page 1 stays", state.CommandNewSetupBACK, "Page 1: Welcome", 3800},
      {"to page 2", state.CommandNewSetupNEXT, "Page 2: First", 6120},
      {"to page 3", state.CommandNewSetupNEXT, "Page 3: Now", 8400},
      {"BACK from 3", state.CommandNewSetupBACK, "Page 2: First", 6120},
      {"to page 3 again", state.CommandNewSetupNEXT, "Page 3: Now", 8400},
      {"page 4 leaves the frame", state.CommandNewSetupNEXT, "Page 4:  Sorry", 8400},
      {"past the last page", state.CommandNewSetupNEXT, "", 8400},
      {"BACK from 5", state.CommandNewSetupBACK, "Page 4:  Sorry", 8400},
  };
  for (const Step& step : steps) {
    step.button.userClick();
    const std::string& caption = state.LabelNewSetupText.caption();
    if (*step.captionStart) {
      // Searching backwards from position 0 can match only at the start, so this tests a prefix.
      // An empty prefix would match any caption, which is why the empty case is compared exactly
      // below.
      EXPECT_EQ(caption.rfind(step.captionStart, 0), 0u) << step.what << ": " << caption;
    } else {
      EXPECT_EQ(caption, "") << step.what;
    }
    EXPECT_EQ(state.FrameNewSetup.left(), step.frameLeft) << step.what;
  }
  state.CommandNewSetupCLOSE.userClick();
  EXPECT_FALSE(state.FrameNewSetup.visible());
}

TEST_F(WindowCommandsTest, AboutHelpAndConfigurationOpenTheirWindows) {
  state.AboutMenu.userClick();
  // Asserted, not just expected, because the next lines index the first dialog.
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_EQ(world.dialogs.shown[0].prompt,
            "Pinplot Version 2.21.0\r\nCopyright 2026 The Pinplot developers\r\n"
            "Follows radio units by their position reports and feeds map programs.");
  EXPECT_EQ(world.dialogs.shown[0].title, "");  // the program's own title
  state.pgmhelp.userClick();
  EXPECT_TRUE(state.pgmhelpwindow.visible());
  state.setconfiguraiton.userClick();
  EXPECT_TRUE(state.Form4Config.visible());
  EXPECT_EQ(state.Form4Config.caption(), "General configuration");
}

TEST_F(WindowCommandsTest, Form2MirrorsTheSlotTableWhileShown) {
  StationSlot& slot = state.slots[3];
  // Both tables use the same slot number, so slot 3 is mirrored at index 3.
  MirrorSlot& mirror = state.form2slots[3];
  slot.CallsignID.setText("KF7ABC-9");
  EXPECT_EQ(mirror.CallsignID.text(), "CALL ID-3");  // hidden: not followed
  state.Form2.setVisible(true);
  EXPECT_EQ(mirror.CallsignID.text(), "KF7ABC-9");  // shown: copied whole
  EXPECT_EQ(mirror.CallsignID.backColor(), slotColour(3));
  // From here on the form is visible, and each later change to a text, caption or colour must
  // reach the mirror without showing the form again.
  slot.callsignlocation.setText("45.5298, -122.6678");
  slot.CallIDLastHeard.setCaption("12/15/2026 2:30:05 PM");
  slot.CallIDLastHeard.setBackColor(0xFF0000);
  EXPECT_EQ(mirror.callsignlocation.text(), "45.5298, -122.6678");
  EXPECT_EQ(mirror.CallIDLastHeard.caption(), "12/15/2026 2:30:05 PM");
  EXPECT_EQ(mirror.CallIDLastHeard.backColor(), 0xFF0000u);
  // The neighbouring slot keeps its own text, so slot 3's changes did not spill into it.
  EXPECT_EQ(state.form2slots[4].CallsignID.text(), "CALL ID-4");
}

}  // namespace
}  // namespace pinplot
