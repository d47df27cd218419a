// A KISS TNC served over TCP, as Dire Wolf serves one (KISSPORT 8001): its address, asked for in
// the Ports menu as host:port and saved as KISSTCPADDRESS; the connection, made at every start
// while the address is set; its state in KissActiveLabel; and a connection that ends, fails or is
// refused, made again after a pause that doubles with each attempt (reconnect.h), for as long as
// the address is set. Nothing is sent to the TNC; what it sends goes through kiss_intake.h.
//
//   answer to the prompt   "localhost"           -> localhost:8001 (a missing port is 8001)
//                          "192.168.1.20:8011"   -> 192.168.1.20:8011
//                          "[::1]:8001"          -> host ::1, port 8001
//   KissActiveLabel        "KISS ON @ localhost:8001" / "KISS FAILED @ localhost:8001"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

struct Context;
struct DeviceFailure;

inline constexpr int kDefaultKissPort = 8001;
inline constexpr const char* kDefaultKissAddress = "localhost:8001";

struct KissAddress {
  std::string host;
  int port = kDefaultKissPort;
};
// host[:port], an IPv6 host in brackets when a port follows; nothing for a text without a host, or
// with a port that is not a whole number from 1 to 65535.
std::optional<KissAddress> parseKissAddress(std::string_view text);
// "host:port" ("[::1]:8001" for an IPv6 host), as the label shows it and the record keeps it.
std::string kissAddressText(const KissAddress& address);

// How long the connection waits. The real values are these; tests shorten them.
struct KissTiming {
  int connectLimitMs = 30000;  // an attempt not answered by then fails
  int firstRetryMs = 5000;     // the pause before the first automatic attempt; doubled for
  int lastRetryMs = 300000;    // each further one, up to this
};
void setKissTiming(Context& ctx, const KissTiming& timing);
const KissTiming& currentKissTiming(Context& ctx);

void kisstcpconnect_Click(Context& ctx);
void kisstcpstop_Click(Context& ctx);
void KissActiveLabel_DblClick(Context& ctx);
void KissConnectTimer_Timer(Context& ctx);
void KissRetryTimer_Timer(Context& ctx);

// At every start: an attempt when the address is set and no connection, attempt or pause before
// one is under way (the telnet connect command runs the start again).
void startKissTncAtLaunch(Context& ctx);

// The socket's events, as the devices report them.
void kissTcpConnected(Context& ctx);
void kissTcpDataArrived(Context& ctx);
// The TNC ended the connection, or the attempt or the connection failed.
void kissTcpConnectionLost(Context& ctx, const DeviceFailure& failure);

// The two Ports menu entries, the label's double-click and the timers.
void installKissTcpHandlers(Context& ctx);

}  // namespace pinplot
