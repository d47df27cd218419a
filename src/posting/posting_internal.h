// What the posting files share: the notices' gate and form, paths in the working directory,
// the handler installers of each file, and what the driver and the automations share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "posting/posting.h"

namespace pinplot {

struct Context;
struct MessageBox;

// A notice shows only while the main window is visible and no settings are being loaded.
void showNotice(Context& ctx, const MessageBox& notice);
// Message lines joined as the message boxes break them: by a carriage return.
std::string messageLines(std::initializer_list<std::string_view> lines);
// A file of the working directory as a full path: the directory, "/", the name.
std::string workingFile(const Context& ctx, std::string_view name);

void installMapProgramHandlers(Context& ctx);
void installDisplayFormatHandlers(Context& ctx);
void installMapFileSwitchHandlers(Context& ctx);
void installFileSelectionHandlers(Context& ctx);
void installTypedImportPathHandler(Context& ctx);
void installSampleTopoFileHandler(Context& ctx);
void installTextEditorChoiceHandler(Context& ctx);


// A window to activate that does not exist (gone since the search, or never there).
class NoSuchWindow : public PinplotError {
 public:
  NoSuchWindow() : PinplotError(kInvalidCall) {}
};

// A window that is there but could not be made active; carries the status text.
class NotActivated : public PinplotError {
 public:
  explicit NotActivated(const std::string& why) : PinplotError(kInvalidCall, why) {}
};

}  // namespace pinplot
