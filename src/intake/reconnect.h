// The automatic attempts after a connection is lost, shared by the APRS-IS client, the KISS TNC
// over TCP and a TNC's serial port that went away: a pause that doubles with each attempt that
// fails (5 s, 10 s, 20 s ... up to 5 minutes with the real timing), said on the status line and
// in the journal, and a timer field that starts the next attempt when it ticks.
//
//   status line: "Telnet FAILED: Connection refused 10061. Next attempt in 10 s"
//                 |       |       |                 |                   `- this pause
//                 |       |       |                 `- the error number
//                 |       |       `- the system's description
//                 |       `- "FAILED: "
//                 `- the connection's name
#pragma once

#include <string_view>

namespace pinplot {

struct Context;
struct DeviceFailure;
class Field;

class ReconnectPause {
 public:
  // Arms `timer` to tick once the next pause is over, and says on the status line and in the
  // journal why and when; the journal's line is marked `journalWord`, or the connection's name in
  // lower case.
  void schedule(Context& ctx, Field& timer, std::string_view connection, int firstMs, int lastMs,
                const DeviceFailure& failure, std::string_view journalWord = {});
  // The next pause is the first again (a new connect command, a connection that lived long).
  void startAfresh() { nextMs_ = 0; }

 private:
  int nextMs_ = 0;  // 0: the first pause
};

}  // namespace pinplot
