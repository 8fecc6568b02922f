#include "platform/ComPortReader.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string SystemError(const QSerialPort& port, int savedErrno) {
  const int code = savedErrno != 0 ? savedErrno : static_cast<int>(port.error());
  return port.errorString().toStdString() + " (error code: " + std::to_string(code) + ")";
}

}  // namespace

ComPortReader::ComPortReader(const Clock* clock, PollReflex& reflex, Callbacks callbacks)
    : clock_(clock), reflex_(reflex), callbacks_(std::move(callbacks)) {
  connect(&port_, &QSerialPort::readyRead, this, [this] { ReadWaiting(); });
  hold_.setSingleShot(true);
  hold_.setInterval(kHoldMs);
  connect(&hold_, &QTimer::timeout, this, [this] { HandOn(); });
  connect(&port_, &QSerialPort::bytesWritten, this, [this] {
    if (!Writing()) callbacks_.written();
  });
  // A read that fails for good means the device is gone; Qt would report it
  // again on every wake-up.
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) DeviceLost();
  });
}

ComPortReader::~ComPortReader() {
  port_.disconnect(this);
  if (port_.isOpen()) port_.close();
}

std::string ComPortReader::Open(const std::string& portName, const PortSettings& settings,
                                int line) {
  line_ = line;
  reflex_.Reset();
  Discard();
  port_.setPortName(QString::fromStdString(portName));
  port_.setBaudRate(settings.baudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  errno = 0;
  if (!port_.open(QIODevice::ReadWrite)) return SystemError(port_, errno);
  // A pseudo-terminal has no modem lines: that failure is not an error.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  hasLineCounters_ = true;
  lineErrors_ = LineErrorCount();
  return {};
}

void ComPortReader::SetBaudRate(int baudRate, int line) {
  line_ = line;
  reflex_.Reset();
  Discard();
  if (!port_.isOpen()) return;
  port_.setBaudRate(baudRate);
  port_.clear();
  lineErrors_ = LineErrorCount();
}

void ComPortReader::Close() {
  reflex_.Reset();
  Discard();
  if (!port_.isOpen()) return;
  port_.clear();  // unread input is discarded
  port_.close();
}

std::string ComPortReader::Write(std::string_view text) {
  if (!port_.isOpen()) return "Input/output error (error code: 5)";
  errno = 0;
  const qint64 written = port_.write(text.data(), static_cast<qint64>(text.size()));
  if (written != static_cast<qint64>(text.size())) return SystemError(port_, errno);
  port_.flush();
  return {};
}

// The request the reflex asks for goes out before the read is handed on.
void ComPortReader::ReadWaiting() {
  const QByteArray bytes = port_.readAll();
  if (bytes.isEmpty()) return;
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const bool prompt = text.find('>') != std::string_view::npos;
  if (prompt && clock_ != nullptr) held_.prompt.steadyUs = clock_->SteadyMicroseconds();
  if (const std::optional<std::string> request = reflex_.Read(text)) {
    if (WriteAtOnce(*request)) held_.prompt.requestSent = *request;
  }
  held_.bytes += text;
  held_.lineError = LineErrorsGrew() || held_.lineError;
  if (prompt) return HandOn();
  if (!hold_.isActive()) hold_.start();
}

void ComPortReader::HandOn() {
  hold_.stop();
  if (held_.bytes.empty() && !held_.lineError) return;
  held_.line = line_;
  callbacks_.read(std::exchange(held_, Read{}));
}

void ComPortReader::Discard() {
  hold_.stop();
  held_ = Read{};
}

// Straight to the line: the port's own buffering would cost the reflex
// more than the write. What the line does not take at once goes the usual way.
bool ComPortReader::WriteAtOnce(std::string_view text) {
  const ssize_t n = ::write(static_cast<int>(port_.handle()), text.data(), text.size());
  if (n == static_cast<ssize_t>(text.size())) return true;
  return Write(text.substr(n > 0 ? static_cast<std::size_t>(n) : 0)).empty();
}

// The device is gone: stop reading it and say so once.
void ComPortReader::DeviceLost() {
  if (!port_.isOpen()) return;
  const std::string reason = port_.errorString().toStdString();
  HandOn();  // what came before the loss is delivered first
  reflex_.Reset();
  port_.close();
  callbacks_.lost(reason, line_);
}

bool ComPortReader::LineErrorsGrew() {
  const std::int64_t count = LineErrorCount();
  const bool grew = count > lineErrors_;
  lineErrors_ = count;
  return grew;
}

// Framing, overrun, parity, break and buffer-overrun counts of a real UART or
// USB adapter; a pseudo-terminal has none, and is not asked again.
std::int64_t ComPortReader::LineErrorCount() {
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
