#pragma once

#include <array>
#include <cstdint>

#include "common/TRpmSample.h"

// The capture store: a fixed array of 8000 records, allocated once, and the
// count of valid records 0 .. sampleCount - 1. A record's Time drops the
// whole hours since the capture start (the chart's time); hours keeps them,
// so a record's time from the start is Time + 3600 s x its hours.
struct SampleStore {
  static constexpr int kCapacity = 8000;

  std::array<TRpmSample, kCapacity> samples{};
  std::array<std::int32_t, kCapacity> hours{};
  int sampleCount = 0;

  // Record i's seconds from the capture start.
  double Seconds(int i) const {
    const auto at = static_cast<std::size_t>(i);
    return static_cast<double>(samples[at].Time) + 3600.0 * hours[at];
  }
};
