#include "platform/qt/qt_serial_port.h"

#include "common/error.h"
#include "platform/qt/qt_text.h"
#include "platform/serial_settings.h"

namespace pinplot {

namespace {

QSerialPort::Parity qtParity(Parity parity) {
  switch (parity) {
    case Parity::None: return QSerialPort::NoParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits qtStopBits(StopBits bits) {
  switch (bits) {
    case StopBits::One: return QSerialPort::OneStop;
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
  }
  return QSerialPort::OneStop;
}

bool applySettings(QSerialPort& port, const SerialSettings& s) {
  return port.setBaudRate(s.baud) && port.setParity(qtParity(s.parity)) &&
         port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
         port.setStopBits(qtStopBits(s.stopBits)) && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

QtSerialPort::QtSerialPort(std::string devicePath) : devicePath_(std::move(devicePath)) {
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    if (onReceive) onReceive();
  });
  // A device that goes away (a USB adapter pulled out) closes the port.
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
    if (error == QSerialPort::ResourceError && port_.isOpen()) port_.close();
  });
}

bool QtSerialPort::open(int portNumber, const std::string& settings) {
  close();
  const std::optional<SerialSettings> parsed = parseSerialSettings(settings);
  const std::string device = serialDevicePath(portNumber, devicePath_);
  if (!parsed || device.empty()) return false;
  port_.setPortName(toQt(device));
  if (!port_.open(QIODevice::ReadWrite)) return false;
  if (!applySettings(port_, *parsed)) {
    port_.close();
    return false;
  }
  openedDevice_ = device;
  return true;
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
  openedDevice_.clear();
}

bool QtSerialPort::isOpen() const { return port_.isOpen(); }

std::size_t QtSerialPort::bytesWaiting() const { return static_cast<std::size_t>(port_.bytesAvailable()); }

char QtSerialPort::readChar() {
  char c = 0;
  if (!port_.getChar(&c)) throw PinplotError(kInputPastEnd);
  return c;
}

void QtSerialPort::write(const std::string& text) {
  if (!port_.isOpen()) return;
  port_.write(text.data(), static_cast<qint64>(text.size()));
}


}  // namespace pinplot
