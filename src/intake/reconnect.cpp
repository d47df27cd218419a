/*
 * Turns one lost connection into one timed retry: it picks the pause, stores the longer one for
 * the following call, restarts the timer and reports the same text in two places.
 */
#include "intake/reconnect.h"

#include <algorithm>
#include <string>

#include "common/numbers.h"
#include "common/text.h"
#include "platform/device_listener.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

void ReconnectPause::schedule(Context& ctx, Field& timer, std::string_view connection, int firstMs, int lastMs,
                              const DeviceFailure& failure, std::string_view journalWord) {
  const int pause = nextMs_ > 0 ? nextMs_ : firstMs;
  // With 5000 and 300000 the calls give 5000, 10000, 20000 and so on to 160000, then 300000, as
  // 320000 is cut to the limit.
  nextMs_ = std::min(pause * 2, lastMs);
  timer.setEnabled(false);
  timer.setInterval(pause);
  timer.setEnabled(true);
  const std::string said = std::string(connection) + " FAILED: " + failure.description + " " +
                          std::to_string(failure.number) + ". Next attempt in " + numberText(pause / 1000.0) + " s";
  ctx.state.PGMmessage.setText(said);
  journalEvent(ctx, journalWord.empty() ? lower(connection) : std::string(journalWord), said);
}

}  // namespace pinplot
