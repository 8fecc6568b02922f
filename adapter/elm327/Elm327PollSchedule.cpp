#include "adapter/elm327/Elm327PollSchedule.h"

namespace {

constexpr std::string_view kEngineSpeed = "010C";
constexpr int kSlowAmongOthers = 4;

std::string Hex(std::uint8_t pid) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[pid >> 4], kDigits[pid & 0xF]};
}

std::size_t At(long k, std::size_t size) {
  return static_cast<std::size_t>(k) % size;
}

}  // namespace

// The k-th channel asked besides engine speed: a slow one every
// slowEvery-th time (0: never), a fast one otherwise, each list in turn.
std::uint8_t Elm327PollSchedule::Other(long k, int slowEvery) const {
  const bool slowTurn = slowEvery > 0 && k % slowEvery == slowEvery - 1;
  if (slow_.empty() || (!slowTurn && !fast_.empty())) {
    return fast_[At(slowEvery > 0 ? k - k / slowEvery : k, fast_.size())];
  }
  return slow_[At(slowEvery > 0 ? k / slowEvery : k, slow_.size())];
}

std::string Elm327PollSchedule::Request(long n) const {
  const std::string rpm(kEngineSpeed);
  if (!AsksOthers()) return rpm;
  if (!several_) {
    if (n % kOtherEvery != kOtherEvery - 1) return rpm;
    return "01" + Hex(Other(n / kOtherEvery, kSlowAmongOthers));
  }
  const long cycle = slow_.empty() ? kRun : kRun + 1;
  const long turn = n / cycle;
  if (n % cycle == kRun) return rpm + Hex(slow_[At(turn, slow_.size())]);
  if (fast_.empty()) return rpm;
  return rpm + Hex(fast_[At(turn, fast_.size())]);
}
