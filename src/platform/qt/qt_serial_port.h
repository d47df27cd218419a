// The TNC's serial port over QSerialPort. Port numbers name the devices QSerialPortInfo lists
// (USB adapters first), unless one device is given for every number. Received bytes wait, in
// order, in the port's read buffer; each arrival is told to the listener as the receive event.
// Qt announces nothing while an announcement is being handled (the handler lets events run);
// what arrives meanwhile is in the buffer all the same and counted by bytesWaiting(). A device that
// goes away leaves what it had sent in the port, to be read after it has closed.
#pragma once

#include <QSerialPort>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace pinplot {

// The reason given when the device hangs up (a USB adapter pulled out, a pseudo-terminal's far end
// closed).
inline constexpr const char* kHungUp = "Device hung up (unplugged, or its line closed)";

class QtSerialPort : public SerialPort {
 public:
  // `devicePath`: the device for every port number; "" numbers the devices the system lists.
  // `stableNames`: the folder of the devices' stable names.
  explicit QtSerialPort(std::string devicePath = {}, std::string stableNames = "/dev/serial/by-id");
  // The port's own end, as it goes, is told to nobody.
  ~QtSerialPort() override { listener_ = nullptr; }

  void setListener(DeviceListener* listener) override { listener_ = listener; }
  void open(int portNumber, const std::string& settings) override;
  void openByStableName(const std::string& stableName, const std::string& settings) override;
  std::string openStableName() const override { return openedStableName_; }
  void close() override;
  bool isOpen() const override;
  std::size_t bytesWaiting() const override;
  char readChar() override;
  void write(const std::string& text) override;
  std::vector<SerialDevice> devices() const override;

  const std::string& openedDevice() const { return openedDevice_; }

 private:
  void failWhileOpen(QSerialPort::SerialPortError error);
  std::string failureReason() const;
  void keepWhatWasReceived();
  void forgetWhatWasReceived();
  void openDevice(const std::string& device, const std::string& settings);
  std::vector<StableLink> stableLinks() const;

  QSerialPort port_;
  // What the device had sent when it went away, and how much of it has been read.
  std::string leftover_;
  std::size_t leftoverRead_ = 0;
  std::string devicePath_;
  std::string stableNames_;
  std::string openedDevice_;
  std::string openedStableName_;
  DeviceListener* listener_ = nullptr;
};

}  // namespace pinplot
