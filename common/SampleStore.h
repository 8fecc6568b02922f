#pragma once

#include <array>

#include "common/TRpmSample.h"

// The capture store: a fixed array of 8000 records, allocated once, and the
// count of valid records 0 .. sampleCount - 1.
struct SampleStore {
  static constexpr int kCapacity = 8000;

  std::array<TRpmSample, kCapacity> samples{};
  int sampleCount = 0;
};
