// Settings a run takes from its environment, for tests that point the program at their own
// devices and shorten its waits. Each is applied to the window's initial settings before the
// start-up; a variable that is absent or not understood changes nothing.
//
//   PINPLOT_COMPORT=1                        the serial port number (PINPLOT_SERIAL_DEVICE,
//                                            read by the serial adapter, names its device)
//   PINPLOT_TELNET_SERVER=127.0.0.1:14580    APRS-IS server host and port
//   PINPLOT_TELNET_LOGIN=N0CALL              login name
//   PINPLOT_TELNET_PASSWORD=-1               login password
//   PINPLOT_TELNET_COMMAND="filter r/45.5/-122.6/50"   server command
//   PINPLOT_TELNET_CONNECT_LIMIT_MS=30000    time limit of an attempt
//   PINPLOT_TELNET_SILENCE_LIMIT_MS=60000    silence that ends a live connection
//   PINPLOT_TELNET_RETRY_MS=5000             first pause before an automatic attempt
//   PINPLOT_TELNET_RETRY_LIMIT_MS=300000     longest pause
//   PINPLOT_KISS_RETRY_MS=5000               first pause before an automatic attempt to reach
//                                            the KISS TNC over TCP
//   PINPLOT_KISS_RETRY_LIMIT_MS=300000       its longest pause
//   PINPLOT_TIMED_POST_MS=60000              interval of the timed post (Timer1)
//   PINPLOT_DEBUG_LOG=1                      the debug log (pinplot.log) on from the start
#pragma once

#include <functional>

namespace pinplot {

struct Context;

// `lookup` gives a variable's value, or nullptr when it is not set (std::getenv).
void applyEnvironment(Context& ctx, const std::function<const char*(const char*)>& lookup);

}  // namespace pinplot
