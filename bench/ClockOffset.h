#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Where another clock's zero lies on the monotonic clock, known to lie
// within [lowUs, highUs]. Each observation narrows it.
struct ClockOffset {
  std::int64_t lowUs = std::numeric_limits<std::int64_t>::min();
  std::int64_t highUs = std::numeric_limits<std::int64_t>::max();

  void Narrow(std::int64_t low, std::int64_t high) {
    lowUs = std::max(lowUs, low);
    highUs = std::min(highUs, high);
  }
  std::int64_t OriginUs() const { return lowUs + (highUs - lowUs) / 2; }
  // Half the width: how far OriginUs may be off.
  std::int64_t UncertaintyUs() const { return (highUs - lowUs + 1) / 2; }
  std::int64_t ToMonotonicUs(std::int64_t us) const { return OriginUs() + us; }
};
