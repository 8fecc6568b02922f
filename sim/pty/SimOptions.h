#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/SimScenario.h"
#include "sim/SimTiming.h"

// The command line of elm323-sim.
struct SimOptions {
  SimScenario scenario;
  SimTiming timing = SimTiming::Realistic();
  bool linefeeds = false;
  bool closeOnVanish = false;
  bool help = false;
  std::string trafficPath;
  std::string truthPath;

  // The options, or the reason they are wrong.
  static std::optional<SimOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* const kUsage;
};
