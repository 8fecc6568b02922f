#include "sim/car/CarModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kIdleRippleRpm = 6.0;
constexpr double kIdleRipplePeriodS = 1.7;
constexpr double kDt = 0.001;  // integration step
constexpr int kSubSteps = static_cast<int>(CarModel::kStepUs / 1000);

}  // namespace

CarModel::CarModel(const CarPhysics& physics, bool coastDown)
    : physics_(physics), coastDown_(coastDown) {
  // Integrated in 1 ms steps, kept every kStepUs, until the rev limiter.
  const double rpmPerMps = physics_.RpmPerMps();
  double speed = kIdleRpm / rpmPerMps;
  pull_.push_back(kIdleRpm);
  while (speed * rpmPerMps < kCutOffRpm) {
    for (int i = 0; i < kSubSteps; ++i) speed += physics_.PullAccelerationMps2(speed) * kDt;
    pull_.push_back(std::min(speed * rpmPerMps, kCutOffRpm));
  }
  if (!coastDown_) return;
  speed = kCutOffRpm / rpmPerMps;
  coast_.push_back(speed);
  for (std::int64_t t = 0; t < kCoastDownUs; t += kStepUs) {
    for (int i = 0; i < kSubSteps; ++i) speed += physics_.CoastAccelerationMps2(speed) * kDt;
    coast_.push_back(speed);
  }
}

std::int64_t CarModel::Phase(std::int64_t sinceOriginUs) const {
  if (sinceOriginUs < 0) return 0;
  return sinceOriginUs % CycleUs();
}

double CarModel::Interpolated(const std::vector<double>& table, std::int64_t sinceUs) {
  const std::size_t i = std::min(static_cast<std::size_t>(sinceUs / kStepUs), table.size() - 2);
  const double fraction = static_cast<double>(sinceUs - static_cast<std::int64_t>(i) * kStepUs) /
                          static_cast<double>(kStepUs);
  return table[i] + (table[i + 1] - table[i]) * fraction;
}

double CarModel::IdleRpm(std::int64_t sinceOriginUs) const {
  const double seconds = static_cast<double>(sinceOriginUs) / 1e6;
  return kIdleRpm +
         kIdleRippleRpm * std::sin(2.0 * std::numbers::pi * seconds / kIdleRipplePeriodS);
}

// Declutched at the limiter, the engine falls back to idle within a second.
double CarModel::CoastDownRpm(std::int64_t sinceOriginUs, std::int64_t sinceCoastUs) const {
  if (sinceCoastUs >= kDeclutchedDropUs) return IdleRpm(sinceOriginUs);
  const double dropped = static_cast<double>(sinceCoastUs) / kDeclutchedDropUs;
  return kCutOffRpm - (kCutOffRpm - IdleRpm(sinceOriginUs)) * dropped;
}

double CarModel::RpmAt(std::int64_t sinceOriginUs) const {
  const std::int64_t phase = Phase(sinceOriginUs);
  if (phase < kIdleUs) return IdleRpm(sinceOriginUs);
  const std::int64_t sincePull = phase - kIdleUs;
  if (sincePull < PullUs()) return Interpolated(pull_, sincePull);
  const std::int64_t sinceCoast = sincePull - PullUs();
  if (sinceCoast < CoastDownUs()) return CoastDownRpm(sinceOriginUs, sinceCoast);
  // Lift-off in gear from the speed the coast left, back to idle.
  const double from = coastDown_ ? coast_.back() * physics_.RpmPerMps() : kCutOffRpm;
  const double lifted = static_cast<double>(sinceCoast - CoastDownUs()) / kCoastUs;
  return from - (from - kIdleRpm) * lifted;
}

double CarModel::SpeedKmhAt(std::int64_t sinceOriginUs) const {
  const std::int64_t sinceCoast = Phase(sinceOriginUs) - kIdleUs - PullUs();
  if (sinceCoast >= 0 && sinceCoast < CoastDownUs()) return Interpolated(coast_, sinceCoast) * 3.6;
  return RpmAt(sinceOriginUs) / physics_.RpmPerMps() * 3.6;
}

bool CarModel::FullThrottleAt(std::int64_t sinceOriginUs) const {
  const std::int64_t sincePull = Phase(sinceOriginUs) - kIdleUs;
  return sincePull >= 0 && sincePull < PullUs();
}

double CarModel::WheelPowerWAt(std::int64_t sinceOriginUs) const {
  return FullThrottleAt(sinceOriginUs) ? physics_.WheelPowerW(RpmAt(sinceOriginUs)) : 0.0;
}
