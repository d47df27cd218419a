/*
 * Provides the text, path and notice helpers of the posting code and installs its handler groups;
 * showNotice drops a notice, without queuing it, while Form1 is hidden or settings load.
 */
#include "posting/posting.h"

#include "platform/dialogs.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

void showNotice(Context& ctx, const MessageBox& notice) {
  if (!ctx.state.Form1.visible() || ctx.state.settingsLoading()) return;
  ctx.platform.dialogs().message(notice);
}

std::string messageLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    // The flag, rather than text.empty(), marks the first line, so a leading blank line keeps its
    // break: {"", "A"} gives "\rA".
    if (!first) text += '\r';
    text += line;
    first = false;
  }
  return text;
}

std::string workingFile(const Context& ctx, std::string_view name) {
  return ctx.dir.rootText() + "/" + std::string(name);
}

void installPostingHandlers(Context& ctx) {
  installMapProgramHandlers(ctx);
  installDisplayFormatHandlers(ctx);
  installMapFileSwitchHandlers(ctx);
  installFileSelectionHandlers(ctx);
  installTypedImportPathHandler(ctx);
  installSampleTopoFileHandler(ctx);
  installTextEditorChoiceHandler(ctx);
}

}  // namespace pinplot
