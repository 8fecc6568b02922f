#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/AirCorrection.h"
#include "analysis/PullFinder.h"
#include "analysis/RoadLoad.h"
#include "analysis/VehicleSettings.h"
#include "common/ChannelStore.h"
#include "common/TRpmSample.h"

// One point of the power curve, at a sample of the interval.
struct PowerPoint {
  double rpm = 0.0;          // the smoothed engine speed
  double wheelKw = 0.0;      // at the wheels, as measured
  double torqueNm = 0.0;     // at the wheels, brought to the engine speed
  double correctedKw = 0.0;  // times the correction factor (the same where none applies)
  double correctedTorqueNm = 0.0;
};

// Where the road speed comes from: the ratio of vehicle speed to engine
// speed fitted over the interval, or the speed at 1000 rpm given.
enum class RatioSource { kFitted, kGiven };

// Wheel power and torque over an interval, and everything it rests on, so
// that the view and the log can say it.
struct WheelPowerCurve {
  std::vector<PowerPoint> points;  // in the samples' order
  std::string missing;             // why there is no curve; empty when there is one

  RatioSource ratioSource = RatioSource::kFitted;
  double kmhPer1000Rpm = 0.0;
  double ratioDriftPct = 0.0;          // between the interval's halves (fitted only)
  std::optional<double> overallRatio;  // from the tyre, where given
  double inertiaPct = 0.0;
  bool inertiaFromSettings = false;
  double massKg = 0.0;
  std::optional<double> intakeAirC;  // mean over the run's readings
  std::optional<double> baroKpa;
  double airDensity = 0.0;           // kg/m³
  bool densityAssumed = false;       // 1.2 kg/m³: no air recorded
  std::optional<RoadLoad> roadLoad;  // used in place of Crr and Cd·A
  AirCorrection correction;

  double peakKw = 0.0;
  double peakKwRpm = 0.0;
  double peakTorqueNm = 0.0;
  double peakTorqueRpm = 0.0;

  // A pull that did not reach its end.
  bool stillRising = false;        // the capture stops while the engine speed rises
  bool throttleBelowFull = false;  // a throttle reading below full load inside
  bool ratioDrifts = false;        // clutch slip or a gear change

  bool empty() const { return points.empty(); }
  bool Partial() const { return stillRising || throttleBelowFull || ratioDrifts; }
  double CorrectedPeakKw() const { return peakKw * correction.factor; }
};

constexpr double kWattsPerCh = 735.5;  // metric horsepower
inline double ChOf(double kw) {
  return kw * 1000.0 / kWattsPerCh;
}

// The wheel power over the span of a run: v = engine speed × the ratio,
// P = v·(m·(1 + inertia)·dv/dt + m·g·Crr + ½·ρ·Cd·A·v²) (or the coast-down's
// F0 + F2·v² in place of the last two), dv/dt from the same local fit as the
// relative torque curve, ρ = p/(287.05·T) from the run's baro and intake
// air (dry air), 1.2 kg/m³ where not recorded. channels: the run's
// exchanges (vehicle speed, throttle, air).
WheelPowerCurve WheelPower(std::span<const TRpmSample> run, FoundPull span,
                           std::span<const ChannelStore::Row> channels,
                           const VehicleSettings& vehicle,
                           std::optional<RoadLoad> roadLoad = std::nullopt);
