#include "platform/SerialDevice.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sim/wire/SerialSpeeds.h"

std::string SerialDevice::SystemError(int code) {
  return std::string(std::strerror(code)) + " (error code: " + std::to_string(code) + ")";
}

std::string SerialDevice::Open(const std::string& path, int baudRate) {
  Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SystemError(errno);
  // No second program on the same line while this one holds it.
  if (::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &saved_) != 0) {
    const int code = errno;
    ::close(fd);
    return SystemError(code);
  }
  fd_ = fd;
  if (std::string error = SetBaudRate(baudRate); !error.empty()) {
    ::close(std::exchange(fd_, -1));
    return error;
  }
  // A pseudo-terminal has no modem lines: that failure is not an error.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIC, &lines);
  lowLatency_.Ask(fd_);
  hasLineCounters_ = true;
  lineErrors_ = LineErrorCount();
  return {};
}

std::string SerialDevice::SetBaudRate(int baudRate) {
  if (!IsOpen()) return {};
  const std::optional<speed_t> speed = serial_speeds::TermiosSpeed(baudRate);
  if (!speed) return SystemError(EINVAL);
  termios settings = saved_;
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // At least one byte per read: an empty read then means the line hung up.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, *speed) != 0 || ::cfsetospeed(&settings, *speed) != 0 ||
      ::tcsetattr(fd_, TCSADRAIN, &settings) != 0) {
    return SystemError(errno);
  }
  // What was written has left at the old speed; what came at it is dropped.
  ::tcflush(fd_, TCIFLUSH);
  lineErrors_ = LineErrorCount();
  return {};
}

void SerialDevice::Close() {
  if (!IsOpen()) return;
  ::tcdrain(fd_);  // the last bytes written still leave (no flow control can hold them)
  ::tcflush(fd_, TCIOFLUSH);
  ::tcsetattr(fd_, TCSANOW, &saved_);
  lowLatency_.Undo(fd_);
  ::ioctl(fd_, TIOCNXCL);  // the line is free again for the next open
  ::close(std::exchange(fd_, -1));
}

// One read, as much as the line gives at once: a flood is taken a piece
// per wake-up, so what was read is handed on while it goes on.
SerialDevice::Input SerialDevice::ReadWaiting() {
  std::array<char, 4096> buffer{};
  while (true) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) return {std::string(buffer.data(), static_cast<std::size_t>(n)), std::nullopt};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return {};
    return {{}, n == 0 ? EIO : errno};
  }
}

SerialDevice::Output SerialDevice::Write(std::string_view text) {
  if (!IsOpen()) return {0, EIO};
  Output output;
  while (output.taken < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + output.taken, text.size() - output.taken);
    if (n > 0) {
      output.taken += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN) output.error = errno;
      break;
    }
  }
  return output;
}

bool SerialDevice::LineErrorsGrew() {
  const std::int64_t count = LineErrorCount();
  const bool grew = count > lineErrors_;
  lineErrors_ = count;
  return grew;
}

// Framing, overrun, parity, break and buffer-overrun counts of a real UART or
// USB adapter; a pseudo-terminal has none, and is not asked again.
std::int64_t SerialDevice::LineErrorCount() {
  if (!IsOpen()) return 0;
  if (!hasLineCounters_) return lineErrors_;
  serial_icounter_struct counts{};
  if (::ioctl(fd_, TIOCGICOUNT, &counts) != 0) {
    hasLineCounters_ = errno != ENOTTY && errno != EINVAL;
    return lineErrors_;
  }
  return static_cast<std::int64_t>(counts.frame) + counts.overrun + counts.parity + counts.brk +
         counts.buf_overrun;
}
