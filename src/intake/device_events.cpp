/*
 * Routes each device event to the free procedure that handles it, passing the shared context
 * along. Each call runs inside handle, which swallows what the procedure throws, so the device
 * code that raised the event sees no exception. A close by the peer and a failure of the same link
 * end in one procedure, told apart by the failure passed.
 */
#include "intake/device_events.h"

#include "intake/kiss_tcp_client.h"
#include "intake/line_intake.h"
#include "intake/serial_port_control.h"
#include "intake/telnet_client.h"
#include "platform/telnet_socket.h"

namespace pinplot {

namespace {

// Procedures record their own errors; whatever else goes wrong ends only this event.
template <class Work>
void handle(Work&& work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

}  // namespace

void DeviceEvents::serialEvent(int eventCode) {
  handle([&] { MSComm1_OnComm(ctx_, eventCode); });
}

void DeviceEvents::serialFailed(const DeviceFailure& failure) {
  handle([&] { serialPortFailed(ctx_, failure); });
}

void DeviceEvents::telnetConnected() {
  handle([&] { Winsock1_Connect(ctx_); });
}

void DeviceEvents::telnetDataArrived() {
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  handle([&] { pinplot::telnetDataArrived(ctx_); });
}

void DeviceEvents::telnetClosedByPeer() {
  // A plain close brings no failure of its own, so one is built here.
  handle([&] { telnetConnectionLost(ctx_, {kTelnetConnectionReset, "The remote host closed the connection"}); });
}

void DeviceEvents::telnetFailed(const DeviceFailure& failure) {
  handle([&] { telnetConnectionLost(ctx_, failure); });
}

void DeviceEvents::kissConnected() {
  handle([&] { kissTcpConnected(ctx_); });
}

void DeviceEvents::kissDataArrived() {
  handle([&] { kissTcpDataArrived(ctx_); });
}

void DeviceEvents::kissClosedByPeer() {
  handle([&] { kissTcpConnectionLost(ctx_, {kTelnetConnectionReset, "The remote host closed the connection"}); });
}

void DeviceEvents::kissFailed(const DeviceFailure& failure) {
  handle([&] { kissTcpConnectionLost(ctx_, failure); });
}

}  // namespace pinplot
