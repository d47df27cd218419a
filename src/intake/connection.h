// What every client of a source over the network keeps of its connection (the APRS-IS server,
// a KISS TNC over TCP): its phase, the pause before the next automatic attempt, and since when it
// is connected; and the one reader of the host:port addresses they are given.
//
//   aprs.example.net:14580     host and port
//   127.0.0.1                  host alone (the client's own port)
//   [::1]:8001                 an IPv6 host, in brackets when a port follows
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "intake/reconnect.h"

namespace pinplot {

struct Connection {
  enum class Phase { Idle, Connecting, Connected };
  Phase phase = Phase::Idle;
  ReconnectPause retryPause;
  double connectedAt = 0;  // steady seconds

  bool connected() const { return phase == Phase::Connected; }
};

struct HostPort {
  std::string host;
  std::optional<int> port;  // none when the text gives none
};
// Nothing for a text without a host, a host with a blank, or a port that is not a whole number
// from 1 to 65535.
std::optional<HostPort> parseHostPort(std::string_view text);

}  // namespace pinplot
