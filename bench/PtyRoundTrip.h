#pragma once

#include "bench/Distribution.h"

// The floor under every turnaround: one byte out through a pseudo-terminal
// and straight back from a process that only echoes it, no program between.
class PtyRoundTrip {
 public:
  // Microseconds per round trip, one every spacingUs.
  static Distribution Measure(int roundTrips, int spacingUs);
};
