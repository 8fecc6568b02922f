#include "adapter/elm327/Elm327PollSchedule.h"

#include <algorithm>

namespace {

constexpr std::string_view kEngineSpeed = "010C";
constexpr std::uint8_t kEngineSpeedPid = 0x0C;
constexpr int kSlowAmongOthers = 4;

std::string Hex(std::uint8_t pid) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[pid >> 4], kDigits[pid & 0xF]};
}

std::size_t At(long k, std::size_t size) {
  return static_cast<std::size_t>(k) % size;
}

// The PIDs of a request's text: "010C0D" -> 0C, 0D.
std::vector<std::uint8_t> PidsOf(const std::string& request) {
  std::vector<std::uint8_t> pids;
  for (std::size_t i = 2; i + 1 < request.size(); i += 2) {
    pids.push_back(static_cast<std::uint8_t>(std::stoi(request.substr(i, 2), nullptr, 16)));
  }
  return pids;
}

bool Holds(const std::vector<std::uint8_t>& pids, std::uint8_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

}  // namespace

// The k-th channel asked besides engine speed: a slow one every
// slowEvery-th time (0: never), a fast one otherwise, each list in turn.
// Asked one at a time, another ECU's channels are fast ones like the others.
std::uint8_t Elm327PollSchedule::Other(long k, int slowEvery) const {
  std::vector<std::uint8_t> fast = fast_;
  fast.insert(fast.end(), alone_.begin(), alone_.end());
  const bool slowTurn = slowEvery > 0 && k % slowEvery == slowEvery - 1;
  if (slow_.empty() || (!slowTurn && !fast.empty())) {
    return fast[At(slowEvery > 0 ? k - k / slowEvery : k, fast.size())];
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
  if (!alone_.empty() && n % kAloneEvery == kAloneEvery - 1) {
    return "01" + Hex(alone_[At(n / kAloneEvery, alone_.size())]);
  }
  return SeveralRequest(n);
}

std::string Elm327PollSchedule::SeveralRequest(long n) const {
  const std::string rpm(kEngineSpeed);
  const long cycle = slow_.empty() ? kRun : kRun + 1;
  const long turn = n / cycle;
  if (!slow_.empty() && n % cycle == kRun) return rpm + Hex(slow_[At(turn, slow_.size())]);
  if (fast_.empty()) return rpm;
  return rpm + Hex(fast_[At(turn, fast_.size())]);
}

Elm327ScheduleChange Elm327PollSchedule::Answered(long n, const Elm327PollReply& reply) {
  Elm327ScheduleChange change;
  const std::vector<std::uint8_t> asked = PidsOf(Request(n));
  const bool several = asked.size() > 1;
  if (several) {
    severalMisses_ = reply.engineSpeed ? 0 : severalMisses_ + 1;
    const bool another = std::any_of(reply.pids.begin(), reply.pids.end(), [&](std::uint8_t p) {
      return p != kEngineSpeedPid && Holds(asked, p);
    });
    if (another) severalWorked_ = true;
    if (reply.refused && !reply.engineSpeed) {
      change.refused = true;
      TurnToOnePerRequest(change);
      return change;
    }
    if (severalMisses_ >= kSeveralMisses) {
      TurnToOnePerRequest(change);
      return change;
    }
  }
  for (std::uint8_t pid : asked) {
    if (pid == kEngineSpeedPid) continue;
    int& misses = misses_[pid];
    misses = Holds(reply.pids, pid) ? 0 : misses + 1;
    if (misses < kMisses) continue;
    if (several && several_ && !severalWorked_) {
      TurnToOnePerRequest(change);
      return change;
    }
    Drop(pid);
    change.dropped.push_back(pid);
  }
  return change;
}

void Elm327PollSchedule::TurnToOnePerRequest(Elm327ScheduleChange& change) {
  if (!several_) return;
  several_ = false;
  change.onePerRequest = true;
  misses_.clear();
  severalMisses_ = 0;
}

void Elm327PollSchedule::Drop(std::uint8_t pid) {
  for (std::vector<std::uint8_t>* list : {&fast_, &slow_, &alone_}) std::erase(*list, pid);
  misses_.erase(pid);
}

std::vector<std::uint8_t> Elm327PollSchedule::Channels() const {
  std::vector<std::uint8_t> pids = fast_;
  pids.insert(pids.end(), slow_.begin(), slow_.end());
  pids.insert(pids.end(), alone_.begin(), alone_.end());
  return pids;
}
