// The wall clock and a steady clock from Qt.
//
// Local time is the UTC time plus the zone's offset. The offset is read from the system's time
// zone once and kept until the zone's next transition or for a minute at most (so a zone the
// operator changes is seen within a minute): reading the zone for every report costs a look at
// the zone file each time.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <optional>

#include "platform/clock.h"

namespace pinplot {

class QtClock : public Clock {
 public:
  QtClock();
  ClockReading now() override;
  double steadySeconds() override;

 private:
  void readZone(qint64 utcSeconds);

  QElapsedTimer steady_;
  int offsetSeconds_ = 0;
  qint64 offsetFrom_ = 0;   // the offset holds from this UTC second...
  qint64 offsetUntil_ = 0;  // ...to before this one; empty until the zone is first read
  // The last reading: an import asks many times a second, and the local time changes only
  // with the second (the zone is read again only at a new second too).
  std::optional<ClockReading> last_;
};

}  // namespace pinplot
