#pragma once

#include <cstdint>
#include <vector>

#include "common/TRpmSample.h"

// What the program recorded in one capture, with the capture start on the
// monotonic clock.
struct RecordedRun {
  std::vector<TRpmSample> samples;
  std::int64_t captureStartUs = 0;
  std::int64_t clockUncertaintyUs = 0;
};
