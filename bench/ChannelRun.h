#pragma once

#include <string>
#include <vector>

#include "bench/ChannelFigures.h"

// The window polling obd-sim with the channels off and on, by turns, a
// fresh window and simulator each round: this host's load comes and goes,
// and so falls on both alike.
class ChannelRun {
 public:
  explicit ChannelRun(std::string simulatorPath) : simulatorPath_(std::move(simulatorPath)) {}

  struct Runs {
    ChannelFigures off;
    ChannelFigures on;
    // With the channels on: from the car's last NO DATA on (the channels it
    // never gives dropped), and the longest it took in a round.
    ChannelFigures onOnceDropped;
    double droppedAfterSeconds = 0.0;
  };
  // So many engine-speed samples a round, in so many rounds of each.
  Runs ByTurns(const std::vector<std::string>& simulatorOptions, int samples, int rounds) const;

 private:
  struct Capture {
    ChannelFigures all;
    ChannelFigures onceDropped;
    double droppedAfterSeconds = 0.0;
  };
  Capture Run(const std::vector<std::string>& simulatorOptions, bool channels, int samples) const;

  std::string simulatorPath_;
};
