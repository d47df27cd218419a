// The beep of the windowed program.
#pragma once

#include "platform/sound.h"

namespace pinplot {

class QtSound : public Sound {
 public:
  void beep() override;
};

}  // namespace pinplot
