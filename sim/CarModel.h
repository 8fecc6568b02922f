#pragma once

#include <cstdint>
#include <vector>

// A car on the road in third gear, repeating a cycle: idle, a full-load pull
// to the rev limiter, lift-off and braking back to idle. The pull comes from
// the torque curve, mass, gearing, rolling resistance and air drag.
// Times are counted from the cycle's origin; before it the engine idles.
class CarModel {
 public:
  CarModel();

  double RpmAt(std::int64_t sinceOriginUs) const;
  // Road speed; the clutch stays engaged, so it follows the engine speed.
  double SpeedKmhAt(std::int64_t sinceOriginUs) const;
  // Full throttle during the pull, closed otherwise.
  bool FullThrottleAt(std::int64_t sinceOriginUs) const;

  static constexpr double kIdleRpm = 850.0;
  static constexpr double kCutOffRpm = 6500.0;
  static constexpr std::int64_t kIdleUs = 5'000'000;   // before each pull
  static constexpr std::int64_t kCoastUs = 4'000'000;  // lift-off back to idle
  static constexpr std::int64_t kStepUs = 10'000;      // pull table resolution

  // The pull's length, idle speed to cut-off.
  std::int64_t PullUs() const { return static_cast<std::int64_t>(pull_.size() - 1) * kStepUs; }
  std::int64_t CycleUs() const { return kIdleUs + PullUs() + kCoastUs; }

 private:
  double PullRpm(std::int64_t sincePullUs) const;
  // The time within the current cycle.
  std::int64_t Phase(std::int64_t sinceOriginUs) const;

  std::vector<double> pull_;  // rpm every kStepUs from the start of the pull
};
