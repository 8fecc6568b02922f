#pragma once

#include <optional>

// The fast channels shown beside the engine-speed gauge: the last value of
// each that came in on this connection; none while none came.
struct LiveChannels {
  std::optional<int> vehicleSpeed;  // km/h
  std::optional<double> throttle;   // % of full travel
};
