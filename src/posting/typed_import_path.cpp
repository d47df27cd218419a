// "Manually Set MapTech Auto-Import File Path": the MapTech import file typed in full, for a
// file the selection frame cannot reach.
#include "platform/dialogs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

void autoimportpath_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  ctx.beepIfSoundOn();
  if (s.importpathmaptech.empty()) s.importpathmaptech = workingFile(ctx, "pinplot.mxf");
  const std::string answer = ctx.platform.dialogs().input(
      messageLines({"Enter the full path & filename of the", "pinplot file you want imported. (mxf, rxf, txf)",
                    "(current/default path shown)"}),
      "PINPLOT - Set IMPORT PATH", s.importpathmaptech);
  if (answer.empty()) {
    ctx.platform.dialogs().message({.prompt = messageLines({"IMPORT FILE NOT CHANGED.", "Previous path retained."}),
                                    .buttons = MessageButtons::Ok,
                                    .icon = MessageIcon::Exclamation});
    return;
  }
  s.importpathmaptech = answer;
  checkimportfilename(ctx);
}

}  // namespace

void installTypedImportPathHandler(Context& ctx) {
  ctx.state.autoimportpath.on(Event::Click, [&ctx] { autoimportpath_Click(ctx); });
}

}  // namespace pinplot
