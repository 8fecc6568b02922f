#include "platform/ComPort.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/EventGuard.h"
#include "sim/wire/SerialSpeeds.h"

namespace {

int NewEventFd() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return fd;
}

}  // namespace

ComPort::ComPort(const Clock* clock, DeviceFolder devices)
    : devices_(std::move(devices)), wake_(NewEventFd()), woken_(wake_, QSocketNotifier::Read) {
  QObject::connect(&woken_, &QSocketNotifier::activated, this, &ComPort::TakeHandedOn);
  ComPortReader::Callbacks callbacks{
      [this](const ComPortReader::Read& read) { HandOn([this, read] { Arrived(read); }); },
      [this](const std::string& reason, int line) {
        HandOn([this, reason, line] { DeviceLost(reason, line); });
      },
      [this] { HandOn([this] { TransmitLamp(false); }); }};
  reader_ = std::make_unique<ComPortReader>(clock, reflex_, std::move(callbacks));
}

// The reader first: it writes to the eventfd until it stops.
ComPort::~ComPort() {
  reader_.reset();
  woken_.setEnabled(false);
  ::close(wake_);
}

void ComPort::Open(const std::string& portName, const PortSettings& settings) {
  if (IsOpen()) return;
  const int line = ++line_;
  std::string error;
  const std::string path = devices_.PathOf(portName);
  reader_->Run([&] { error = reader_->Open(path, settings, line); });
  if (!error.empty()) throw PortError("Unable to open com port " + portName + " : " + error);
  reads_.clear();
  lossReason_.reset();
  open_ = true;
  if (Events() != nullptr) Events()->Opened();
}

void ComPort::SetBaudRate(int baudRate) {
  if (!open_) return;
  const int line = ++line_;
  std::string error;
  reader_->Run([&] { error = reader_->SetBaudRate(baudRate, line); });
  reads_.clear();
  if (!error.empty()) {
    throw PortError("Unable to set com port speed " + std::to_string(baudRate) + " : " + error);
  }
}

bool ComPort::TakesBaudRate(int baudRate) const {
  return serial_speeds::TermiosSpeed(baudRate).has_value();
}

void ComPort::Close() {
  if (!IsOpen()) return;
  ++line_;
  reader_->Run([this] { reader_->Close(); });
  reads_.clear();
  lossReason_.reset();
  open_ = false;
  lost_ = false;
  TransmitLamp(false);
  if (Events() != nullptr) Events()->Closed();
}

void ComPort::WriteStr(std::string_view text) {
  if (lost_) throw PortError("WriteFile function failed : Input/output error (error code: 5)");
  if (!open_) throw PortError("WriteFile function failed : port not open (error code: 9)");
  std::string error;
  bool writing = false;
  reader_->Run([&] {
    error = reader_->Write(text);
    writing = reader_->Writing();
  });
  if (!error.empty()) throw PortError("WriteFile function failed : " + error);
  // The lamp once the bytes are on their way; it stays lit a moment.
  TransmitLamp(true);
  if (!writing) TransmitLamp(false);
}

void ComPort::ArmRepeat(const RepeatShape& shape) {
  if (open_) reflex_.Arm(shape);
}

DeliveringSerialPort::Received ComPort::Read() {
  if (reads_.empty()) return {};
  Received received{std::move(reads_.front().bytes), reads_.front().prompt};
  reads_.pop_front();
  if (!received.prompt.requestSent.empty()) {
    TransmitLamp(true);
    TransmitLamp(false);
  }
  return received;
}

bool ComPort::LineErrorsGrew() {
  return !reads_.empty() && std::exchange(reads_.front().lineError, false);
}

// On the reader thread: the event joins the queue, then the eventfd counts
// it, so the count never runs ahead of the queue.
void ComPort::HandOn(std::function<void()> event) {
  {
    const std::lock_guard lock(handedOnMutex_);
    handedOn_.push_back(std::move(event));
  }
  const std::uint64_t one = 1;
  (void)::write(wake_, &one, sizeof one);
}

// On the window's thread: one event per pass of the event loop (the eventfd
// counts down by one at each read), so a flood of reads leaves the loop room
// between them.
void ComPort::TakeHandedOn() {
  std::uint64_t one = 0;
  if (::read(wake_, &one, sizeof one) != sizeof one) return;
  RunNextHandedOn();
}

// On the window's thread: every event handed on so far runs now, in order;
// the eventfd's counts for them later find nothing and pass.
void ComPort::DeliverWaiting() {
  while (RunNextHandedOn()) {
  }
}

// The oldest event handed on, run with the lock released; false when none.
bool ComPort::RunNextHandedOn() {
  std::function<void()> event;
  {
    const std::lock_guard lock(handedOnMutex_);
    if (handedOn_.empty()) return false;
    event = std::move(handedOn_.front());
    handedOn_.pop_front();
  }
  event();
  return true;
}

void ComPort::Arrived(const ComPortReader::Read& read) {
  if (read.line != line_ || !open_) return;
  reads_.push_back(read);
  WakeUp();
}

// The device is gone: the reads that came before are handed on first (once
// a modal box that holds the delivery has closed), then the loss is said
// once; the port stays open until the user closes it.
void ComPort::DeviceLost(const std::string& reason, int line) {
  if (line != line_ || !open_) return;
  lossReason_ = reason;
  WakeUp();
  if (!Delivering()) Lose();
}

void ComPort::Lose() {
  if (!lossReason_) return;
  const std::string reason = std::move(*lossReason_);
  lossReason_.reset();
  open_ = false;
  lost_ = true;
  reads_.clear();
  TransmitLamp(false);
  if (Events() != nullptr) EventGuard::Run([&] { Events()->Lost(reason); });
}
