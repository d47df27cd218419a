/*
 * Checks how the operator's text editor is chosen, stored and started. The setup click asks for a
 * program, looks for it among those the launcher knows and, if it is there, keeps it in
 * state.texteditor and writes it to the settings file; the view clicks then start it with the data
 * file as argument. An empty state.texteditor means that no choice was made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "mapfiles/archives.h"
#include "posting/posting.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

class TextEditorChoiceTest : public WorldTest {
 protected:
  void SetUp() override {
    installPostingHandlers(ctx);
    installDataFileManagementHandlers(ctx);
    installSettingsSaver(ctx);
    world.launcher.programsOnPath = {"mousepad", "geany", "/opt/edit/bin/edit"};
  }
  // Cuts the record out of the settings file up to its line end, without the line end itself.
  std::string savedEditor() {
    const std::string file = world.file(kConfigFileName);
    const std::size_t at = file.find("\"EDITOR\",");
    return at == std::string::npos ? "<none>" : file.substr(at, file.find("\r\n", at) - at);
  }
};

TEST_F(TextEditorChoiceTest, TheChosenEditorIsKeptSavedAndOpensTheDataFiles) {
  struct Case {
    const char* answer;
    const char* editor;  // the editor afterwards
    const char* saved;   // its record in pinplot.cfg ("<none>": the file was not written)
    const char* message;
    const char* fault;
  } cases[] = {
      {"", "", "<none>", "", "Cancel keeps the default and writes nothing"},
      {"nosuch-editor", "", "<none>",
       "The text editor nosuch-editor cannot be found.\rThe data files still open in mousepad.",
       "a program that is not there is refused with the reason"},
      {" geany ", "geany", "\"EDITOR\",\"geany\"", "", "blanks around the name are not part of it"},
      {"/opt/edit/bin/edit", "/opt/edit/bin/edit", "\"EDITOR\",\"/opt/edit/bin/edit\"", "", "a full path"},
  };
  for (const Case& c : cases) {
    world.dialogs.shown.clear();
    world.dialogs.inputAnswers = {c.answer};
    state.texteditorsetup.userClick();
    EXPECT_EQ(state.texteditor, c.editor) << c.fault;
    EXPECT_EQ(savedEditor(), c.saved) << c.fault;
    EXPECT_EQ(world.dialogs.shown.empty() ? "" : world.dialogs.shown[0].prompt, c.message) << c.fault;
  }
  EXPECT_EQ(world.dialogs.inputTitles.front(), "PINPLOT - Text editor");
  EXPECT_EQ(world.dialogs.inputDefaults.front(), "mousepad") << "the default offered until one is chosen";
  // The last question was asked while geany was still the choice, before its answer replaced it.
  EXPECT_EQ(world.dialogs.inputDefaults.back(), "geany") << "then the operator's choice";

  world.writeFile("pinplot.mxf", "x");
  state.viewmxf.userClick();
  ASSERT_EQ(world.launcher.starts.size(), 1u);
  EXPECT_EQ(world.launcher.starts[0].program, "/opt/edit/bin/edit");
  EXPECT_EQ(world.launcher.starts[0].arguments, std::vector<std::string>{"pinplot.mxf"});
}

// Until the operator chooses, the default is looked up at each use and never saved in its place,
// so an editor installed later is found.
TEST_F(TextEditorChoiceTest, TheDefaultIsNotPinnedByUse) {
  world.writeFile("pinplot.txf", "x");
  // With no editor to be found, the file is handed to xdg-open.
  world.launcher.programsOnPath = {};
  state.viewtxf.userClick();
  world.launcher.programsOnPath = {"gedit"};
  state.viewtxf.userClick();
  ASSERT_EQ(world.launcher.starts.size(), 2u);
  EXPECT_EQ(world.launcher.starts[0].program, "xdg-open");
  EXPECT_EQ(world.launcher.starts[1].program, "gedit");
  EXPECT_EQ(state.texteditor, "");
}

}  // namespace
}  // namespace pinplot
