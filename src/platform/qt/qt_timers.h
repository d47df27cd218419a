// Repeating timers on QTimer. (Qt does not deliver a timer's timeout again while its handler,
// letting events run, is still busy with the last one.)
#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/timers.h"

namespace pinplot {

class QtTimers : public Timers {
 public:
  int add(std::function<void()> tick) override;
  void set(int timer, bool running, int intervalMs) override;

  // The QTimer behind timer number `timer`, or nullptr for a number never given.
  const QTimer* timer(int timer) const;

 private:
  std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace pinplot
