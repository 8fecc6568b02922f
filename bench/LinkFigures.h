#pragma once

#include <cstdint>

#include "bench/Distribution.h"

// What one polling run through the window achieved, times in microseconds.
struct LinkFigures {
  int samples = 0;
  int wrongSamples = 0;                 // no exchange behind it, or another speed
  double answersPerSecond = 0.0;        // over the recorded time stamps
  double polledSeconds = 0.0;           // from the first time stamp to the last
  double limitPerSecond = 0.0;          // 1e6 / the exchange's wire and chip time
  Distribution turnaroundUs;            // prompt written -> next CR read, by the simulator
  Distribution stampErrorUs;            // |recorded Time - prompt time|, on one clock
  Distribution stampErrorWrittenUs;     // the same against when the prompt was written
  Distribution simulatorLagUs;          // prompt due -> prompt written, the simulator's own
  std::int64_t clockUncertaintyUs = 0;  // of the mapping of both clocks
  double stolenMs = 0.0;                // processor time the host kept meanwhile

  // The host's steal per second polled, in ms.
  double StolenMsPerSecond() const { return polledSeconds > 0 ? stolenMs / polledSeconds : 0.0; }

  double Ratio() const { return limitPerSecond > 0 ? answersPerSecond / limitPerSecond : 0.0; }
  // Takes in a further run of the same row: the answers over the time polled
  // in all, every value measured, the larger uncertainty, the steal in all.
  void Add(const LinkFigures& round);
};
