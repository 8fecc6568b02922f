#pragma once

#include <string>

#include "bench/ClockOffset.h"

// Finds the simulator's time zero on the monotonic clock before the program
// opens the line: a few lone CRs are sent on the pseudo-terminal (each is
// answered "?" with echo), and each one's times in the traffic log are set
// against when it was written and when its echo came back.
class SimulatorOrigin {
 public:
  static ClockOffset Measure(const std::string& devicePath, const std::string& trafficPath);

 private:
  static constexpr int kPings = 8;
};
