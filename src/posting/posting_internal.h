// What the posting driver and the automations share inside posting/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "posting/posting.h"

namespace pinplot {

class MainWindowState;

// The import file check the program installed (none in a test that gives none).
struct ImportFileCheckHook {
  ImportFileCheck run;
};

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
