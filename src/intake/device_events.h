// The program's side of the devices: every event the serial port and the two sockets report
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
  void kissConnected() override;
  void kissDataArrived() override;
  void kissClosedByPeer() override;
  void kissFailed(const DeviceFailure& failure) override;

 private:
  Context& ctx_;
};

}  // namespace pinplot
