// The time of day comes only from here, so a replay with a fixed clock writes the same files.
#pragma once

#include "common/datetime.h"

namespace pinplot {

class Clock : public WallClock {
 public:
  // Seconds on a clock that never jumps (for countdowns).
  virtual double steadySeconds() = 0;
};

}  // namespace pinplot
