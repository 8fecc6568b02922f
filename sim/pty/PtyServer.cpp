#include "sim/pty/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "sim/wire/SerialSpeeds.h"

namespace {

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyServer::PtyServer(ServedModel& served, bool closeOnVanish)
    : served_(served), closeOnVanish_(closeOnVanish) {
  const std::optional<speed_t> speed = serial_speeds::TermiosSpeed(served_.Model().BaudRate());
  if (!speed) throw std::runtime_error("no serial speed for the chip's baud rate");
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw SystemError("no pseudo-terminal");
  }
  slavePath_ = ::ptsname(master_);
  slaveKeeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  if (slaveKeeper_ < 0) throw SystemError("cannot open " + slavePath_);
  // Raw: no echo, no CR or LF translation, bytes as they come.
  termios t{};
  ::tcgetattr(slaveKeeper_, &t);
  ::cfmakeraw(&t);
  ::cfsetspeed(&t, *speed);
  ::tcsetattr(slaveKeeper_, TCSANOW, &t);
}

PtyServer::~PtyServer() {
  CloseLine();
}

void PtyServer::Run(const volatile std::sig_atomic_t& stop) {
  while (stop == 0) {
    UpdateHostSpeed();
    const std::int64_t now = served_.NowUs();
    Deliver(now);
    served_.WriteTruth();
    if (closeOnVanish_ && served_.Model().Vanished(now)) CloseLine();
    pollfd p{master_, POLLIN, 0};
    const timespec wait = served_.PollTimeout(now);
    const int ready = ::ppoll(&p, master_ >= 0 ? 1 : 0, &wait, nullptr);
    if (ready > 0 && (p.revents & POLLIN) != 0) {
      UpdateHostSpeed();
      ReadInput();
    }
  }
}

// On Linux the master reports the termios the program set on the slave.
void PtyServer::UpdateHostSpeed() {
  termios t{};
  if (master_ >= 0 && ::tcgetattr(master_, &t) == 0) {
    served_.Model().SetHostBaudRate(serial_speeds::BaudRateOf(::cfgetospeed(&t)));
  }
}

// Bytes are written as their wire time completes; a full line drops them,
// as an overrun UART would.
void PtyServer::Deliver(std::int64_t nowUs) {
  const std::string out = served_.TakeOutput(nowUs);
  if (out.empty() || master_ < 0) return;
  if (::write(master_, out.data(), out.size()) < 0 && errno != EAGAIN) CloseLine();
  served_.Sent(nowUs, out);
}

void PtyServer::ReadInput() {
  char buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) served_.Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
}

void PtyServer::CloseLine() {
  if (master_ >= 0) ::close(master_);
  if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
  master_ = -1;
  slaveKeeper_ = -1;
}
