// The TNC's serial port over QSerialPort. Received bytes are kept in order in a buffer of our
// own; each arrival is announced through `onReceive` (the program runs its receive event).
#pragma once

#include <QSerialPort>
#include <functional>
#include <string>

#include "platform/receive_buffer.h"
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
  void takeArrivals();

  QSerialPort port_;
  std::string devicePath_;
  std::string openedDevice_;
  ReceiveBuffer received_;
};

}  // namespace pinplot
