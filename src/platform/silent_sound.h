// The sound of a run with no window: beeps are not heard.
#pragma once

#include "platform/sound.h"

namespace pinplot {

class SilentSound : public Sound {
 public:
  void beep() override {}
};

}  // namespace pinplot
