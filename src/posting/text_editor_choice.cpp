// The Configuration menu's choice of the operator's text editor, the program the data file views
// open their files in: a name looked up on the PATH, or a full path. Until one is chosen the
// views use the first desktop text editor on the PATH, else the desktop's opener. The choice is
// saved with the settings.
#include <string>

#include "common/text.h"
#include "mapfiles/archives.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

void texteditorsetup_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  Dialogs& dialogs = ctx.platform.dialogs();
  const std::string current = textEditor(ctx);
  const std::string answer = trimBlanks(dialogs.input(
      messageLines({"Enter the text editor that opens the data files:", "a program name, or its full path."}),
      "PINPLOT - Text editor", current));
  if (answer.empty()) return;
  if (!ctx.platform.launcher().onPath(answer)) {
    dialogs.message(MessageBox{messageLines({"The text editor " + answer + " cannot be found.",
                                             "The data files still open in " + current + "."}),
                               MessageButtons::Ok, MessageIcon::Exclamation});
    return;
  }
  s.texteditor = answer;
}

}  // namespace

void installTextEditorChoiceHandler(Context& ctx) {
  ctx.state.texteditorsetup.on(Event::Click, [&ctx] { texteditorsetup_Click(ctx); });
}

}  // namespace pinplot
