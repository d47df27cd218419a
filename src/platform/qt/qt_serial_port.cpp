#include "platform/qt/qt_serial_port.h"

#include <poll.h>

#include <QSerialPortInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/error.h"
#include "platform/device_listener.h"
#include "platform/qt/qt_socket_errors.h"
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

// The path with its links followed; "" when it leads nowhere.
std::string resolvedPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  return ec ? std::string() : resolved.string();
}

std::string describe(const QSerialPortInfo& info) {
  QString text = info.description();
  const QString maker = info.manufacturer();
  if (!maker.isEmpty() && !text.contains(maker)) text = text.isEmpty() ? maker : text + QLatin1String(", ") + maker;
  return fromQt(text);
}

}  // namespace

QtSerialPort::QtSerialPort(std::string devicePath, std::string stableNames)
    : devicePath_(std::move(devicePath)), stableNames_(std::move(stableNames)) {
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

// The links of the stable-names folder that lead to a device; none when there is no folder
// (no USB serial device plugged in, or a system without udev).
std::vector<StableLink> QtSerialPort::stableLinks() const {
  std::vector<StableLink> links;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(stableNames_, ec)) {
    const std::string device = resolvedPath(entry.path().string());
    if (!device.empty()) links.push_back({entry.path().string(), device});
  }
  return links;
}

std::vector<SerialDevice> QtSerialPort::devices() const {
  std::vector<SerialDeviceFound> found;
  if (!devicePath_.empty()) {
    found = withStableNames({{devicePath_, "every port number (PINPLOT_SERIAL_DEVICE)"}}, stableLinks(), resolvedPath);
    return {{1, devicePath_, found.front().description, found.front().stableName}};
  }
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    found.push_back({fromQt(info.systemLocation()), describe(info), isUsb(info)});
  }
  return numberSerialDevices(withStableNames(std::move(found), stableLinks(), resolvedPath));
}

void QtSerialPort::open(int portNumber, const std::string& settings) {
  close();
  if (!parseSerialSettings(settings)) throw PinplotError(kInvalidPropertyValue, "Invalid property value");
  // One device given for every number is listed as number 1.
  const std::vector<SerialDevice> listed = devices();
  const auto chosen = std::find_if(listed.begin(), listed.end(), [&](const SerialDevice& d) {
    return !devicePath_.empty() || d.number == portNumber;
  });
  if (chosen == listed.end()) throw PinplotError(kComPortNotFound, "Invalid Port Number");
  openDevice(chosen->path, settings);
  openedStableName_ = chosen->stableName;
}

void QtSerialPort::openByStableName(const std::string& stableName, const std::string& settings) {
  close();
  if (!parseSerialSettings(settings)) throw PinplotError(kInvalidPropertyValue, "Invalid property value");
  const std::string device = resolvedPath(stableName);
  if (device.empty()) throw PinplotError(kComPortNotFound, stableName + " is not connected");
  openDevice(device, settings);
  openedStableName_ = stableName;
}

void QtSerialPort::openDevice(const std::string& device, const std::string& settings) {
  port_.setPortName(toQt(device));
  // As the TCP sources: past this much waiting, Qt stops reading the line, and the TNC (or the
  // system's own buffer) holds the rest until the intake has caught up.
  port_.setReadBufferSize(kMostReceivedWaiting);
  if (!port_.open(QIODevice::ReadWrite)) {
    throw PinplotError(errorNumberOf(port_.error()), fromQt(port_.errorString()));
  }
  if (!applySettings(port_, *parseSerialSettings(settings))) {
    const PinplotError failed(kInvalidPropertyValue, fromQt(port_.errorString()));
    port_.close();
    throw failed;
  }
  openedDevice_ = device;
}

void QtSerialPort::close() {
  openedDevice_.clear();
  forgetWhatWasReceived();
  openedStableName_.clear();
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
