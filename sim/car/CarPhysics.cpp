#include "sim/car/CarPhysics.h"

#include <numbers>

double CarPhysics::DryAirDensity(double airC, double baroKpa) {
  return baroKpa * 1000.0 / (287.05 * (airC + 273.15));
}

double CarPhysics::TorqueAt(double rpm) const {
  if (rpm <= torqueCurve.front().first) return torqueCurve.front().second;
  for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
    const auto [r1, t1] = torqueCurve[i];
    if (rpm <= r1) {
      const auto [r0, t0] = torqueCurve[i - 1];
      return t0 + (t1 - t0) * (rpm - r0) / (r1 - r0);
    }
  }
  return torqueCurve.back().second;
}

double CarPhysics::RpmPerMps() const {
  return overallRatio / wheelRadiusM * 60.0 / (2.0 * std::numbers::pi);
}

double CarPhysics::WheelPowerW(double rpm) const {
  return TorqueAt(rpm) * drivelineEfficiency * rpm * 2.0 * std::numbers::pi / 60.0;
}

double CarPhysics::RoadLoadN(double speedMps) const {
  return F0N() + F2NPerMps2() * speedMps * speedMps;
}

double CarPhysics::PullAccelerationMps2(double speedMps) const {
  const double traction =
      TorqueAt(speedMps * RpmPerMps()) * overallRatio * drivelineEfficiency / wheelRadiusM;
  return (traction - RoadLoadN(speedMps)) / (massKg * rotatingFactor);
}

double CarPhysics::CoastAccelerationMps2(double speedMps) const {
  return -RoadLoadN(speedMps) / (massKg * coastRotatingFactor);
}
