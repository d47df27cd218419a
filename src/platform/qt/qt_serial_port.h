// The TNC's serial port over QSerialPort. Received bytes wait, in order, in the port's read
// buffer; each arrival is announced through `onReceive` (the program runs its receive event).
// Qt announces nothing while an announcement is being handled (the handler lets events run);
// what arrives meanwhile is in the buffer all the same and counted by bytesWaiting().
#pragma once

#include <QSerialPort>
#include <functional>
#include <string>

#include "platform/serial_port.h"

namespace pinplot {

class QtSerialPort : public SerialPort {
 public:
  // `devicePath`: the device for every port number; "" maps port n to /dev/ttyS<n-1>.
  explicit QtSerialPort(std::string devicePath = {});

  bool open(int portNumber, const std::string& settings) override;
  void close() override;
  bool isOpen() const override;
  std::size_t bytesWaiting() const override;
  char readChar() override;
  void write(const std::string& text) override;

  std::function<void()> onReceive;
  const std::string& openedDevice() const { return openedDevice_; }

 private:
  QSerialPort port_;
  std::string devicePath_;
  std::string openedDevice_;
};

}  // namespace pinplot
