#pragma once

#include <cstdint>
#include <vector>

#include "sim/car/CarPhysics.h"

// A car on the road in third gear, repeating a cycle: idle, a full-load pull
// to the rev limiter, lift-off and braking back to idle. The pull comes from
// the car's physics (torque curve, mass, gearing, rolling resistance and air
// drag). With a coast-down, the driver declutches at the limiter: the engine
// drops to idle while the car rolls for kCoastDownUs, slowed by its road
// load alone; then the gear goes back in and the lift-off follows.
// Times are counted from the cycle's origin; before it the engine idles.
class CarModel {
 public:
  explicit CarModel(const CarPhysics& physics = {}, bool coastDown = false);

  double RpmAt(std::int64_t sinceOriginUs) const;
  // Road speed; in gear it follows the engine speed.
  double SpeedKmhAt(std::int64_t sinceOriginUs) const;
  // Full throttle during the pull, closed otherwise.
  bool FullThrottleAt(std::int64_t sinceOriginUs) const;
  // The power at the wheels during the pull (W), 0 otherwise.
  double WheelPowerWAt(std::int64_t sinceOriginUs) const;
  const CarPhysics& Physics() const { return physics_; }

  static constexpr double kIdleRpm = 850.0;
  static constexpr double kCutOffRpm = 6500.0;
  static constexpr std::int64_t kIdleUs = 5'000'000;            // before each pull
  static constexpr std::int64_t kCoastUs = 4'000'000;           // lift-off back to idle
  static constexpr std::int64_t kCoastDownUs = 20'000'000;      // declutched, when asked
  static constexpr std::int64_t kDeclutchedDropUs = 1'000'000;  // the engine back to idle
  static constexpr std::int64_t kStepUs = 10'000;               // pull table resolution

  // The pull's length, idle speed to cut-off.
  std::int64_t PullUs() const { return static_cast<std::int64_t>(pull_.size() - 1) * kStepUs; }
  std::int64_t CoastDownUs() const { return coastDown_ ? kCoastDownUs : 0; }
  std::int64_t CycleUs() const { return kIdleUs + PullUs() + CoastDownUs() + kCoastUs; }

 private:
  static double Interpolated(const std::vector<double>& table, std::int64_t sinceUs);
  double IdleRpm(std::int64_t sinceOriginUs) const;
  double CoastDownRpm(std::int64_t sinceOriginUs, std::int64_t sinceCoastUs) const;
  // The time within the current cycle.
  std::int64_t Phase(std::int64_t sinceOriginUs) const;

  CarPhysics physics_;
  bool coastDown_;
  std::vector<double> pull_;   // rpm every kStepUs from the start of the pull
  std::vector<double> coast_;  // road speed (m/s) every kStepUs from the declutch
};
