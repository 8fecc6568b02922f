#include "platform/ComPort.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/EventGuard.h"

namespace {

std::string SystemError(const QSerialPort& port, int savedErrno) {
  const int code = savedErrno != 0 ? savedErrno : static_cast<int>(port.error());
  return port.errorString().toStdString() + " (error code: " + std::to_string(code) + ")";
}

}  // namespace

ComPort::ComPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, [this] { WakeUp(); });
  connect(&port_, &QSerialPort::bytesWritten, this, [this] {
    if (port_.bytesToWrite() == 0) TransmitLamp(false);
  });
  // A read that fails for good means the device is gone; Qt would report it
  // again on every wake-up.
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) DeviceLost();
  });
}

// The device is gone: stop reading it and say so once.
void ComPort::DeviceLost() {
  if (lost_ || !port_.isOpen()) return;
  lost_ = true;
  const std::string reason = port_.errorString().toStdString();
  port_.close();
  TransmitLamp(false);
  if (Events() != nullptr) EventGuard::Run([&] { Events()->Lost(reason); });
}

ComPort::~ComPort() {
  port_.disconnect(this);
  if (port_.isOpen()) port_.close();
}

void ComPort::Open(const std::string& portName, const PortSettings& settings) {
  if (IsOpen()) return;
  port_.setPortName(QString::fromStdString(portName));
  port_.setBaudRate(settings.baudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  errno = 0;
  if (!port_.open(QIODevice::ReadWrite)) {
    const int savedErrno = errno;
    throw PortError("Unable to open com port " + portName + " : " + SystemError(port_, savedErrno));
  }
  // A pseudo-terminal has no modem lines: that failure is not an error.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  hasLineCounters_ = true;
  lineErrors_ = LineErrorCount();
  if (Events() != nullptr) Events()->Opened();
}

void ComPort::SetBaudRate(int baudRate) {
  if (!port_.isOpen()) return;
  port_.setBaudRate(baudRate);
  port_.clear();
  lineErrors_ = LineErrorCount();
}

void ComPort::Close() {
  if (!IsOpen()) return;
  lost_ = false;
  if (port_.isOpen()) {
    port_.clear();  // unread input is discarded
    port_.close();
  }
  TransmitLamp(false);
  if (Events() != nullptr) Events()->Closed();
}

bool ComPort::IsOpen() const {
  return port_.isOpen() || lost_;
}

void ComPort::WriteStr(std::string_view text) {
  if (lost_) throw PortError("WriteFile function failed : Input/output error (error code: 5)");
  if (!port_.isOpen()) throw PortError("WriteFile function failed : port not open (error code: 9)");
  errno = 0;
  const qint64 written = port_.write(text.data(), static_cast<qint64>(text.size()));
  if (written != static_cast<qint64>(text.size())) {
    const int savedErrno = errno;
    throw PortError("WriteFile function failed : " + SystemError(port_, savedErrno));
  }
  port_.flush();
  // The lamp once the bytes are on their way; it stays lit a moment.
  TransmitLamp(true);
  if (port_.bytesToWrite() == 0) TransmitLamp(false);
}

bool ComPort::HasInput() {
  return port_.isOpen() && port_.bytesAvailable() > 0;
}

std::string ComPort::ReadAll() {
  const QByteArray bytes = port_.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool ComPort::LineErrorsGrew() {
  const std::int64_t count = LineErrorCount();
  const bool grew = count > lineErrors_;
  lineErrors_ = count;
  return grew;
}

// Framing, overrun, parity, break and buffer-overrun counts of a real UART or
// USB adapter; a pseudo-terminal has none, and is not asked again.
std::int64_t ComPort::LineErrorCount() {
  if (!port_.isOpen()) return 0;
  if (!hasLineCounters_) return lineErrors_;
  serial_icounter_struct counts{};
  if (::ioctl(static_cast<int>(port_.handle()), TIOCGICOUNT, &counts) != 0) {
    hasLineCounters_ = errno != ENOTTY && errno != EINVAL;
    return lineErrors_;
  }
  return static_cast<std::int64_t>(counts.frame) + counts.overrun + counts.parity + counts.brk +
         counts.buf_overrun;
}
