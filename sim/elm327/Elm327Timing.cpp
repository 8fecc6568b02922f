#include "sim/elm327/Elm327Timing.h"

#include <algorithm>

namespace {

constexpr std::int64_t kAt1MarginUs = 8'000;
constexpr std::int64_t kAt2MarginUs = 4'000;

}  // namespace

std::int64_t Elm327Timing::WaitUs() const {
  if (mode_ == 0 || measuredUs_ < 0) return TimeoutUs();
  const std::int64_t adapted =
      mode_ == 1 ? 2 * measuredUs_ + kAt1MarginUs : measuredUs_ + kAt2MarginUs;
  return std::min(adapted, TimeoutUs());
}

Elm327Timing::Schedule Elm327Timing::Plan(const std::vector<std::int64_t>& answersUs,
                                          int responseCount) const {
  Schedule schedule;
  std::int64_t deadlineUs = TimeoutUs();
  for (std::int64_t answerUs : answersUs) {
    if (answerUs > deadlineUs) break;  // the chip stopped listening
    schedule.takenUs.push_back(answerUs);
    if (static_cast<int>(schedule.takenUs.size()) == responseCount) {
      schedule.promptUs = answerUs;
      return schedule;
    }
    deadlineUs = answerUs + WaitUs();
  }
  schedule.promptUs = deadlineUs;
  return schedule;
}
