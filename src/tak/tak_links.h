// The links to TAK: the SA mesh (UDP multicast, TAKMESH "group:port", default 239.2.3.1:6969,
// with TAKMESHTTL and TAKMESHINTERFACE) and the stream to a TAK server (TAKSERVER "host:port",
// TCP, or TLS when TAKTLS is set, with TAKCERT, TAKCA and the key's password). Each is a setting
// and a Ports menu entry; each is opened at start while set and, once lost, tried again after a
// pause that doubles with each failure (reconnect.h), as the other sources are.
//
// Out: every change of a tracked unit's position or last-heard time is sent as its CoT position
// event, an emergency as the 911 alert and its clearing as the cancel (unit_events.h), on every
// open link. Every 60 s every tracked unit is sent again (the heartbeat), so a screen that joined
// late, or lost a unit to its stale time, has it; on every (re)connection too.
//
// In: what the links bring is read by cot_reader.h and handed to tak_intake.h.
//
//   status line  "TAK mesh ON @ 239.2.3.1:6969"   "TAK server ON @ tak.example.org:8089 (TLS)"
//                "TAK server FAILED: Connection refused 10061. Next attempt in 10 s"
//   journal      tak: TAK server ON @ tak.example.org:8089 (TLS)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tak_network.h"

namespace pinplot {

struct Context;

inline constexpr const char* kDefaultTakMesh = "239.2.3.1:6969";
inline constexpr int kDefaultTakServerPort = 8087;
inline constexpr int kDefaultTakTlsPort = 8089;

struct TakAddress {
  std::string host;
  int port = 0;
};
// "host:port" ("[::1]:8089" for an IPv6 host); a missing port is `defaultPort`.
std::optional<TakAddress> parseTakAddress(std::string_view text, int defaultPort);
// A multicast group "a.b.c.d:port" (224.0.0.0 to 239.255.255.255).
std::optional<TakAddress> parseTakMeshGroup(std::string_view text);

struct TakTiming {
  int connectLimitMs = 30000;
  int firstRetryMs = 5000;
  int lastRetryMs = 300000;
  int heartbeatMs = 60000;
};
void setTakTiming(Context& ctx, const TakTiming& timing);
const TakTiming& currentTakTiming(Context& ctx);

// What the links have done since the start, for the journal and the tests.
struct TakCounts {
  std::uint64_t sent = 0;          // events sent, on any link
  std::uint64_t read = 0;          // events read whole
  std::uint64_t reports = 0;       // position reports handed to the pipeline
  std::uint64_t own = 0;           // our own events come back, ignored
  std::uint64_t refused = 0;       // refused by the reader (too large, DTD, entity, malformed ...)
  std::uint64_t ignored = 0;       // read but of no use (another type, no callsign)
};
const TakCounts& takCounts(Context& ctx);

// Menu entries, timers.
void takmeshmenu_Click(Context& ctx);
void takservermenu_Click(Context& ctx);
void taktlsmenu_Click(Context& ctx);
void takstopmenu_Click(Context& ctx);
void taktypemenu_Click(Context& ctx);
void TakHeartbeatTimer_Timer(Context& ctx);
void TakMeshRetryTimer_Timer(Context& ctx);
void TakStreamConnectTimer_Timer(Context& ctx);
void TakStreamRetryTimer_Timer(Context& ctx);

// The links' events, as the adapter tells them.
void takMeshDatagram(Context& ctx, const std::string& datagram);
void takMeshFailed(Context& ctx, const DeviceFailure& failure);
void takStreamConnected(Context& ctx);
void takStreamDataArrived(Context& ctx);
void takStreamLost(Context& ctx, const DeviceFailure& failure);

// Opens the links that are set (at start, once the settings are read).
void startTakAtLaunch(Context& ctx);
void stopTak(Context& ctx);

// The handlers of the menu entries and timers, and the subscription to the units.
void installTakHandlers(Context& ctx);

// Hands the links' events to the functions above; the program gives it to the TAK network.
class TakEvents : public TakListener {
 public:
  explicit TakEvents(Context& ctx) : ctx_(ctx) {}
  void takMeshDatagram(const std::string& datagram) override { pinplot::takMeshDatagram(ctx_, datagram); }
  void takMeshFailed(const DeviceFailure& failure) override { pinplot::takMeshFailed(ctx_, failure); }
  void takStreamConnected() override { pinplot::takStreamConnected(ctx_); }
  void takStreamDataArrived() override { pinplot::takStreamDataArrived(ctx_); }
  void takStreamLost(const DeviceFailure& failure) override { pinplot::takStreamLost(ctx_, failure); }

 private:
  Context& ctx_;
};

}  // namespace pinplot
