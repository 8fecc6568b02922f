#pragma once

#include "bench/ClockOffset.h"
#include "common/Clock.h"

// Finds the zero of the program's steady clock on the monotonic clock, by
// reading both together.
class ProgramOrigin {
 public:
  static ClockOffset Measure(const Clock& clock);

 private:
  static constexpr int kReadings = 50;
};
