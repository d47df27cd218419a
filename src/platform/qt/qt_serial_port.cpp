#include "platform/qt/qt_serial_port.h"

#include <poll.h>

#include <QSerialPortInfo>

#include "common/error.h"
#include "platform/device_listener.h"
#include "platform/qt/qt_text.h"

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

// A port another program holds (busy, locked) or that we may not open is "in use"; the rest
// means the device is not there or has failed.
int errorNumberOf(QSerialPort::SerialPortError error) {
  return error == QSerialPort::PermissionError || error == QSerialPort::OpenError ? kComPortInUse : kComPortNotFound;
}

bool isUsb(const QSerialPortInfo& info) {
  const QString name = info.portName();
  return info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
         name.startsWith(QLatin1String("ttyACM"));
}

std::string describe(const QSerialPortInfo& info) {
  QString text = info.description();
  const QString maker = info.manufacturer();
  if (!maker.isEmpty() && !text.contains(maker)) text = text.isEmpty() ? maker : text + QLatin1String(", ") + maker;
  return fromQt(text);
}

}  // namespace

QtSerialPort::QtSerialPort(std::string devicePath) : devicePath_(std::move(devicePath)) {
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    if (listener_) listener_->serialEvent(2);
  });
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { failWhileOpen(error); });
}

// A device that goes away (a USB adapter pulled out, the far end of a line closed) or fails
// while open closes the port, and the program is told; what it sent before stays readable.
void QtSerialPort::failWhileOpen(QSerialPort::SerialPortError error) {
  if (openedDevice_.empty() || (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)) return;
  const DeviceFailure failure{kComPortNotFound, failureReason()};
  keepWhatWasReceived();
  openedDevice_.clear();
  port_.close();
  if (listener_) listener_->serialFailed(failure);
}

// Qt tells the end of a line whose far end has gone (a read that gives nothing) with the text of
// whatever error number the system held last ("Resource temporarily unavailable" of an earlier
// read), so the line itself is asked: a hang-up is said as one.
std::string QtSerialPort::failureReason() const {
  pollfd line{static_cast<int>(port_.handle()), POLLIN, 0};
  if (::poll(&line, 1, 0) == 1 && (line.revents & POLLHUP) != 0) return kHungUp;
  return fromQt(port_.errorString());
}

void QtSerialPort::keepWhatWasReceived() {
  const QByteArray rest = port_.readAll();
  leftover_.erase(0, leftoverRead_);
  leftoverRead_ = 0;
  leftover_.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

void QtSerialPort::forgetWhatWasReceived() {
  leftover_.clear();
  leftoverRead_ = 0;
}

std::vector<SerialDevice> QtSerialPort::devices() const {
  if (!devicePath_.empty()) return {{1, devicePath_, "every port number (PINPLOT_SERIAL_DEVICE)"}};
  std::vector<SerialDeviceFound> found;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    found.push_back({fromQt(info.systemLocation()), describe(info), isUsb(info)});
  }
  return numberSerialDevices(std::move(found));
}

void QtSerialPort::open(int portNumber, const std::string& settings) {
  close();
  const std::optional<SerialSettings> parsed = parseSerialSettings(settings);
  if (!parsed) throw PinplotError(kInvalidPropertyValue, "Invalid property value");
  const std::string device = devicePath_.empty() ? devicePathFor(portNumber, devices()) : devicePath_;
  if (device.empty()) throw PinplotError(kComPortNotFound, "Invalid Port Number");
  port_.setPortName(toQt(device));
  if (!port_.open(QIODevice::ReadWrite)) {
    throw PinplotError(errorNumberOf(port_.error()), fromQt(port_.errorString()));
  }
  if (!applySettings(port_, *parsed)) {
    const PinplotError failed(kInvalidPropertyValue, fromQt(port_.errorString()));
    port_.close();
    throw failed;
  }
  openedDevice_ = device;
}

void QtSerialPort::close() {
  openedDevice_.clear();
  forgetWhatWasReceived();
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::isOpen() const { return port_.isOpen(); }

std::size_t QtSerialPort::bytesWaiting() const {
  return leftover_.size() - leftoverRead_ + static_cast<std::size_t>(port_.bytesAvailable());
}

char QtSerialPort::readChar() {
  if (leftoverRead_ < leftover_.size()) {
    const char c = leftover_[leftoverRead_++];
    if (leftoverRead_ == leftover_.size()) forgetWhatWasReceived();
    return c;
  }
  char c = 0;
  if (!port_.getChar(&c)) throw PinplotError(kInputPastEnd);
  return c;
}

void QtSerialPort::write(const std::string& text) {
  if (!port_.isOpen()) return;
  port_.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace pinplot
