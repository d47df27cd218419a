// What every procedure works with: the window state, the platform, the working directory, the
// error file, and what the subsystems keep between reports.
#pragma once

#include "common/error_log.h"
#include "common/files.h"
#include "common/memos.h"
#include "platform/platform.h"
#include "window/main_window_state.h"

namespace pinplot {

struct Context {
  MainWindowState& state;
  Platform& platform;
  WorkDir& dir;
  ErrorLog& errors;
  Memos& memos;

  // A beep when the operator has the sound switched on.
  void beepIfSoundOn() const;
};

}  // namespace pinplot
