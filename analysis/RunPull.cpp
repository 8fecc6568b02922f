#include "analysis/RunPull.h"

std::vector<ThrottleSample> ThrottleOf(std::span<const ChannelStore::Row> exchanges) {
  std::vector<ThrottleSample> throttle;
  for (const ChannelStore::Row& row : exchanges) {
    if (row.values.throttle) {
      throttle.push_back({row.Time, static_cast<float>(*row.values.throttle)});
    }
  }
  return throttle;
}

std::optional<FoundPull> FindRunPull(std::span<const TRpmSample> samples,
                                     std::span<const ChannelStore::Row> exchanges) {
  return FindPull(samples, ThrottleOf(exchanges));
}
