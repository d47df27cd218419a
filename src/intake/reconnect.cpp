#include "intake/reconnect.h"

#include <algorithm>
#include <string>

#include "common/numbers.h"
#include "platform/device_listener.h"
#include "window/context.h"

namespace pinplot {

void ReconnectPause::schedule(Context& ctx, Field& timer, std::string_view connection, int firstMs, int lastMs,
                              const DeviceFailure& failure) {
  const int pause = nextMs_ > 0 ? nextMs_ : firstMs;
  nextMs_ = std::min(pause * 2, lastMs);
  timer.setEnabled(false);
  timer.setInterval(pause);
  timer.setEnabled(true);
  ctx.state.PGMmessage.setText(std::string(connection) + " FAILED: " + failure.description + " " +
                               std::to_string(failure.number) + ". Next attempt in " + numberText(pause / 1000.0) +
                               " s");
}

}  // namespace pinplot
