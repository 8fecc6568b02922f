#include "sim/pty/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// The longest sleep: bounds how late a stop request is noticed.
constexpr int kMaxPollMs = 100;

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyServer::PtyServer(Elm323Model& model, bool closeOnVanish)
    : model_(model), closeOnVanish_(closeOnVanish) {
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
  ::cfsetspeed(&t, B9600);
  ::tcsetattr(slaveKeeper_, TCSANOW, &t);
}

PtyServer::~PtyServer() {
  CloseLine();
}

void PtyServer::Run(const volatile std::sig_atomic_t& stop) {
  while (stop == 0) {
    const std::int64_t now = NowUs();
    Deliver(now);
    WriteTruth();
    if (closeOnVanish_ && model_.Vanished(now)) CloseLine();
    pollfd p{master_, POLLIN, 0};
    const timespec wait = PollTimeout(now);
    const int ready = ::ppoll(&p, master_ >= 0 ? 1 : 0, &wait, nullptr);
    if (ready > 0 && (p.revents & POLLIN) != 0) ReadInput();
  }
}

std::int64_t PtyServer::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

// Bytes are written as their wire time completes; a full line drops them,
// as an overrun UART would.
void PtyServer::Deliver(std::int64_t nowUs) {
  const std::string out = model_.TakeOutput(nowUs);
  if (out.empty() || master_ < 0) return;
  if (::write(master_, out.data(), out.size()) < 0 && errno != EAGAIN) CloseLine();
  if (traffic_ != nullptr) traffic_->Log(nowUs, "out", out);
}

void PtyServer::ReadInput() {
  char buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  const std::int64_t now = NowUs();
  model_.Receive(bytes, now);
  if (traffic_ != nullptr) traffic_->Log(now, "in", bytes);
}

void PtyServer::WriteTruth() {
  const auto& exchanges = model_.Truth().Exchanges();
  if (truth_ == nullptr) return;
  for (; truthWritten_ < exchanges.size(); ++truthWritten_) {
    *truth_ << GroundTruth::CsvLine(exchanges[truthWritten_]) << '\n';
  }
  truth_->flush();
}

void PtyServer::CloseLine() {
  if (master_ >= 0) ::close(master_);
  if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
  master_ = -1;
  slaveKeeper_ = -1;
}

// Wakes at the model's next event to the microsecond, so output leaves on time.
timespec PtyServer::PollTimeout(std::int64_t nowUs) const {
  const std::int64_t next = model_.NextEventUs();
  std::int64_t waitUs = kMaxPollMs * 1000;
  if (next != Elm323Model::kNever) waitUs = std::clamp<std::int64_t>(next - nowUs, 0, waitUs);
  timespec t{};
  t.tv_sec = static_cast<time_t>(waitUs / 1000000);
  t.tv_nsec = static_cast<long>(waitUs % 1000000 * 1000);
  return t;
}
