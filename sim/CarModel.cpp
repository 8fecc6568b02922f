#include "sim/CarModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// A two-litre turbocharged petrol engine at full load: rpm, N·m.
constexpr std::array<std::pair<double, double>, 7> kTorqueCurve = {
    {{800, 140}, {1500, 220}, {2000, 290}, {4500, 300}, {5500, 280}, {6500, 240}, {7000, 220}}};

constexpr double kMassKg = 1250.0;
constexpr double kRotatingMassFactor = 1.08;  // wheels, shafts, engine in third gear
constexpr double kOverallRatio = 1.56 * 3.9;  // third gear times final drive
constexpr double kWheelRadiusM = 0.31;
constexpr double kDrivelineEfficiency = 0.9;
constexpr double kDragAreaM2 = 0.65;  // Cd times frontal area
constexpr double kAirDensity = 1.2;
constexpr double kRollingCoefficient = 0.012;
constexpr double kGravity = 9.81;
constexpr double kIdleRippleRpm = 6.0;
constexpr double kIdleRipplePeriodS = 1.7;

// Engine rpm per metre per second of road speed.
constexpr double kRpmPerMps = kOverallRatio / kWheelRadiusM * 60.0 / (2.0 * std::numbers::pi);

double TorqueAt(double rpm) {
  if (rpm <= kTorqueCurve.front().first) return kTorqueCurve.front().second;
  for (std::size_t i = 1; i < kTorqueCurve.size(); ++i) {
    const auto [r1, t1] = kTorqueCurve[i];
    if (rpm <= r1) {
      const auto [r0, t0] = kTorqueCurve[i - 1];
      return t0 + (t1 - t0) * (rpm - r0) / (r1 - r0);
    }
  }
  return kTorqueCurve.back().second;
}

// Net accelerating force at that road speed, full throttle.
double ForceAt(double speedMps) {
  const double traction =
      TorqueAt(speedMps * kRpmPerMps) * kOverallRatio * kDrivelineEfficiency / kWheelRadiusM;
  const double drag = 0.5 * kAirDensity * kDragAreaM2 * speedMps * speedMps;
  const double rolling = kRollingCoefficient * kMassKg * kGravity;
  return traction - drag - rolling;
}

}  // namespace

CarModel::CarModel() {
  // Integrated in 1 ms steps, kept every kStepUs, until the rev limiter.
  constexpr double kDt = 0.001;
  constexpr int kSubSteps = static_cast<int>(kStepUs / 1000);
  double speed = kIdleRpm / kRpmPerMps;
  pull_.push_back(kIdleRpm);
  while (speed * kRpmPerMps < kCutOffRpm) {
    for (int i = 0; i < kSubSteps; ++i) {
      speed += ForceAt(speed) / (kMassKg * kRotatingMassFactor) * kDt;
    }
    pull_.push_back(std::min(speed * kRpmPerMps, kCutOffRpm));
  }
}

std::int64_t CarModel::Phase(std::int64_t sinceOriginUs) const {
  if (sinceOriginUs < 0) return 0;
  return sinceOriginUs % CycleUs();
}

double CarModel::RpmAt(std::int64_t sinceOriginUs) const {
  const std::int64_t phase = Phase(sinceOriginUs);
  if (phase < kIdleUs) {
    const double seconds = static_cast<double>(sinceOriginUs) / 1e6;
    return kIdleRpm +
           kIdleRippleRpm * std::sin(2.0 * std::numbers::pi * seconds / kIdleRipplePeriodS);
  }
  const std::int64_t sincePull = phase - kIdleUs;
  if (sincePull < PullUs()) return PullRpm(sincePull);
  const double coasted = static_cast<double>(sincePull - PullUs()) / kCoastUs;
  return kCutOffRpm - (kCutOffRpm - kIdleRpm) * coasted;
}

double CarModel::PullRpm(std::int64_t sincePullUs) const {
  const std::size_t i = static_cast<std::size_t>(sincePullUs / kStepUs);
  const double fraction = static_cast<double>(sincePullUs % kStepUs) / kStepUs;
  return pull_[i] + (pull_[i + 1] - pull_[i]) * fraction;
}

double CarModel::SpeedKmhAt(std::int64_t sinceOriginUs) const {
  return RpmAt(sinceOriginUs) / kRpmPerMps * 3.6;
}

bool CarModel::FullThrottleAt(std::int64_t sinceOriginUs) const {
  const std::int64_t sincePull = Phase(sinceOriginUs) - kIdleUs;
  return sincePull >= 0 && sincePull < PullUs();
}
