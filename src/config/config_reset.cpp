// "Reset All settings to Program Defaults": deletes pinplot.cfg after confirmation. The running
// program keeps its settings; the next change of a saved setting writes the file again.
#include "config/settings.h"
#include "platform/dialogs.h"
#include "window/context.h"

namespace pinplot {

void configreset_Click(Context& ctx) {
  const MessageAnswer answer = ctx.platform.dialogs().message(
      {.prompt = "Are you sure you want to delete the configuration and restore all program default settings?",
       .buttons = MessageButtons::YesNoCancel,
       .icon = MessageIcon::Exclamation,
       .defaultButton = 3});
  if (answer != MessageAnswer::Yes) return;
  try {
    ctx.dir.remove(kConfigFileName);
  } catch (const std::exception&) {
    // A file that cannot be deleted (or is not there) is left as it is.
  }
  ctx.platform.dialogs().message({.prompt = "PINPLOT.CFG user configuration File Deleted. Default settings will "
                                            "be used upon program restart.",
                                  .buttons = MessageButtons::Ok});
}

void installConfigHandlers(Context& ctx) {
  ctx.state.configreset.on(Event::Click, [&ctx] { configreset_Click(ctx); });
  installSettingsSaver(ctx);
}

}  // namespace pinplot
