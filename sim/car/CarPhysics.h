#pragma once

#include <array>
#include <utility>

// The simulated car's physics in one gear: an engine torque curve at full
// load, the gearing and tyre, the mass with its rotating parts, rolling
// resistance and air drag in air of a given density. A two-litre petrol
// engine in third gear by default.
struct CarPhysics {
  // rpm, N·m at full load, linear between the points.
  std::array<std::pair<double, double>, 7> torqueCurve = {
      {{800, 140}, {1500, 220}, {2000, 290}, {4500, 300}, {5500, 280}, {6500, 240}, {7000, 220}}};
  double massKg = 1250.0;
  double rotatingFactor = 1.08;       // in gear: wheels, shafts and engine
  double coastRotatingFactor = 1.03;  // declutched: wheels and shafts only
  double overallRatio = 1.56 * 3.9;   // third gear times final drive
  double wheelRadiusM = 0.31;
  double drivelineEfficiency = 0.9;
  double cdaM2 = 0.65;  // Cd times frontal area
  double crr = 0.012;
  double airDensity = 1.2;  // kg/m³

  static constexpr double kGravity = 9.81;

  // Dry air at that temperature and pressure: p / (287.05 · T).
  static double DryAirDensity(double airC, double baroKpa);

  double TorqueAt(double rpm) const;
  // Engine rpm per metre per second of road speed.
  double RpmPerMps() const;
  // The power reaching the wheels at full load at that engine speed.
  double WheelPowerW(double rpm) const;
  // Rolling resistance and drag at that road speed: F0 + F2·v².
  double RoadLoadN(double speedMps) const;
  double F0N() const { return massKg * kGravity * crr; }
  double F2NPerMps2() const { return 0.5 * airDensity * cdaM2; }
  // Acceleration at full load in gear, and declutched.
  double PullAccelerationMps2(double speedMps) const;
  double CoastAccelerationMps2(double speedMps) const;
};
