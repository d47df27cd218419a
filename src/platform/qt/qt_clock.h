// The wall clock and a steady clock from Qt.
#pragma once

#include <QElapsedTimer>

#include "platform/clock.h"

namespace pinplot {

class QtClock : public Clock {
 public:
  QtClock();
  ClockReading now() override;
  double steadySeconds() override;

 private:
  QElapsedTimer steady_;
};

}  // namespace pinplot
