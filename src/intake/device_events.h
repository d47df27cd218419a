// The program's side of the devices: every event the serial port and the telnet socket report
// runs the procedure that handles it. No exception leaves an event.
#pragma once

#include "platform/device_listener.h"

namespace pinplot {

struct Context;

class DeviceEvents : public DeviceListener {
 public:
  explicit DeviceEvents(Context& ctx) : ctx_(ctx) {}

  void serialEvent(int eventCode) override;
  void serialFailed(const DeviceFailure& failure) override;
  void telnetConnected() override;
  void telnetDataArrived() override;
  void telnetClosedByPeer() override;
  void telnetFailed(const DeviceFailure& failure) override;

 private:
  Context& ctx_;
};

}  // namespace pinplot
