// What every procedure works with: the window state, the platform, the working directory and
// the error file.
#pragma once

#include "common/error_log.h"
#include "common/files.h"
#include "platform/platform.h"
#include "window/main_window_state.h"

namespace pinplot {

class MapFileCache;

struct Context {
  MainWindowState& state;
  Platform& platform;
  WorkDir& dir;
  ErrorLog& errors;
  // What the data file writer keeps learnt from its history files between reports.
  MapFileCache& mapFiles;

  // A beep when the operator has the sound switched on.
  void beepIfSoundOn() const;
};

}  // namespace pinplot
