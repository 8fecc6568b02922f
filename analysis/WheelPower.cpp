#include "analysis/WheelPower.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/LocalFit.h"
#include "analysis/RunPull.h"
#include "analysis/SmoothingWindow.h"
#include "analysis/TyreSize.h"

namespace {

constexpr std::size_t kFewestSamples = 7;  // one fit window
constexpr int kFewestSpeedReadings = 4;
constexpr double kGravity = 9.81;
constexpr double kDryAirGasConstant = 287.05;  // J/(kg·K)
constexpr double kZeroCelsiusK = 273.15;
constexpr double kAssumedDensity = 1.2;
constexpr double kDriftLimitPct = 3.0;              // whole-km/h readings stay well within it
constexpr double kStillRisingRpmPerSecond = 100.0;  // the pull finder's rise

double RadPerSecond(double rpm) {
  return rpm * 2.0 * std::numbers::pi / 60.0;
}

// The engine speed at that time, interpolated between the samples.
double RpmAt(std::span<const TRpmSample> samples, double time) {
  const auto after = std::lower_bound(samples.begin(), samples.end(), time,
                                      [](const TRpmSample& s, double t) { return s.Time < t; });
  if (after == samples.begin()) return samples.front().Rpm;
  if (after == samples.end()) return samples.back().Rpm;
  const TRpmSample& b = *after;
  const TRpmSample& a = *(after - 1);
  if (b.Time <= a.Time) return b.Rpm;
  return a.Rpm + (b.Rpm - a.Rpm) * (time - a.Time) / (b.Time - a.Time);
}

// km/h per rpm by least squares through the origin, over the readings
// between two times; 0 with too few.
struct RatioSums {
  double rpmSpeed = 0.0;
  double rpmSquared = 0.0;
  int count = 0;
  double Ratio() const { return count < kFewestSpeedReadings / 2 ? 0.0 : rpmSpeed / rpmSquared; }
};

struct FittedRatio {
  double kmhPerRpm = 0.0;
  double driftPct = 0.0;
};

std::optional<FittedRatio> FitRatio(std::span<const TRpmSample> interval,
                                    std::span<const ChannelStore::Row> channels) {
  const double from = interval.front().Time;
  const double to = interval.back().Time;
  const double middle = (from + to) / 2.0;
  RatioSums all, early, late;
  for (const ChannelStore::Row& row : channels) {
    if (row.Time < from || row.Time > to || !row.values.vehicleSpeed) continue;
    if (*row.values.vehicleSpeed <= 0) continue;
    const double rpm = RpmAt(interval, row.Time);
    const double speed = *row.values.vehicleSpeed;
    for (RatioSums* sums : {&all, row.Time < middle ? &early : &late}) {
      sums->rpmSpeed += rpm * speed;
      sums->rpmSquared += rpm * rpm;
      ++sums->count;
    }
  }
  if (all.count < kFewestSpeedReadings) return std::nullopt;
  FittedRatio ratio{all.Ratio(), 0.0};
  if (early.Ratio() > 0.0 && late.Ratio() > 0.0) {
    ratio.driftPct = 100.0 * (late.Ratio() - early.Ratio()) / ratio.kmhPerRpm;
  }
  return ratio;
}

// The mean of a channel's readings between two times, or over the whole
// run where none lies there (the slow channels are read seldom).
template <typename Pick>
std::optional<double> MeanOf(std::span<const ChannelStore::Row> channels, double from, double to,
                             Pick pick) {
  for (const bool inside : {true, false}) {
    double sum = 0.0;
    int count = 0;
    for (const ChannelStore::Row& row : channels) {
      if (inside && (row.Time < from || row.Time > to)) continue;
      if (const auto value = pick(row.values)) {
        sum += *value;
        ++count;
      }
    }
    if (count > 0) return sum / count;
  }
  return std::nullopt;
}

void TakeAir(WheelPowerCurve& curve, std::span<const ChannelStore::Row> channels, double from,
             double to) {
  curve.intakeAirC = MeanOf(channels, from, to, [](const ChannelValues& v) {
    return v.intakeAir ? std::optional<double>(*v.intakeAir) : std::nullopt;
  });
  curve.baroKpa = MeanOf(channels, from, to, [](const ChannelValues& v) {
    return v.baro ? std::optional<double>(*v.baro) : std::nullopt;
  });
  curve.densityAssumed = !curve.intakeAirC || !curve.baroKpa;
  curve.airDensity =
      curve.densityAssumed
          ? kAssumedDensity
          : *curve.baroKpa * 1000.0 / (kDryAirGasConstant * (*curve.intakeAirC + kZeroCelsiusK));
}

// Below full load: a reading inside under the run's own wide-open reading
// (many cars never read 100 %), or a run whose throttle never came near it.
bool ThrottleBelowFull(std::span<const ChannelStore::Row> channels, double from, double to) {
  const std::optional<float> wideOpen = WideOpenPercent(ThrottleOf(channels));
  return std::any_of(channels.begin(), channels.end(), [&](const ChannelStore::Row& row) {
    return row.Time >= from && row.Time <= to && row.values.throttle &&
           (!wideOpen || *row.values.throttle < *wideOpen);
  });
}

// The ratio: fitted where the run recorded vehicle speed, else the one
// given; false with neither.
bool TakeRatio(WheelPowerCurve& curve, std::span<const TRpmSample> interval,
               std::span<const ChannelStore::Row> channels, const VehicleSettings& vehicle) {
  if (const std::optional<FittedRatio> fitted = FitRatio(interval, channels)) {
    curve.ratioSource = RatioSource::kFitted;
    curve.kmhPer1000Rpm = fitted->kmhPerRpm * 1000.0;
    curve.ratioDriftPct = fitted->driftPct;
    curve.ratioDrifts = std::abs(fitted->driftPct) > kDriftLimitPct;
    return curve.kmhPer1000Rpm > 0.0;
  }
  if (vehicle.kmhPer1000Rpm && *vehicle.kmhPer1000Rpm > 0.0) {
    curve.ratioSource = RatioSource::kGiven;
    curve.kmhPer1000Rpm = *vehicle.kmhPer1000Rpm;
    return true;
  }
  return false;
}

// The allowance given, or 4 % + 0.25 % × N² with N the overall ratio from
// the tyre, or 8 %.
void TakeInertia(WheelPowerCurve& curve, const VehicleSettings& vehicle) {
  if (const std::optional<double> radius = TyreRadiusM(vehicle.tyre)) {
    const double mpsPerRpm = curve.kmhPer1000Rpm / 1000.0 / 3.6;
    curve.overallRatio = RadPerSecond(1.0) * *radius / mpsPerRpm;
  }
  curve.inertiaFromSettings = vehicle.inertiaPct.has_value();
  if (vehicle.inertiaPct) {
    curve.inertiaPct = *vehicle.inertiaPct;
  } else if (curve.overallRatio) {
    curve.inertiaPct = 4.0 + 0.25 * *curve.overallRatio * *curve.overallRatio;
  } else {
    curve.inertiaPct = VehicleSettings::kDefaultInertiaPct;
  }
}

void FindPeaks(WheelPowerCurve& curve) {
  for (const PowerPoint& p : curve.points) {
    if (p.wheelKw > curve.peakKw) {
      curve.peakKw = p.wheelKw;
      curve.peakKwRpm = p.rpm;
    }
    if (p.torqueNm > curve.peakTorqueNm) {
      curve.peakTorqueNm = p.torqueNm;
      curve.peakTorqueRpm = p.rpm;
    }
  }
}

}  // namespace

WheelPowerCurve WheelPower(std::span<const TRpmSample> run, FoundPull span,
                           std::span<const ChannelStore::Row> channels,
                           const VehicleSettings& vehicle, std::optional<RoadLoad> roadLoad) {
  WheelPowerCurve curve;
  curve.massKg = vehicle.massKg;
  curve.roadLoad = roadLoad;
  if (span.first < 0 || span.last >= static_cast<int>(run.size()) ||
      span.last - span.first + 1 < static_cast<int>(kFewestSamples)) {
    curve.missing = "intervalle trop court";
    return curve;
  }
  const std::span<const TRpmSample> interval = run.subspan(
      static_cast<std::size_t>(span.first), static_cast<std::size_t>(span.last - span.first + 1));
  const double from = interval.front().Time;
  const double to = interval.back().Time;
  if (!TakeRatio(curve, interval, channels, vehicle)) {
    curve.missing = "vitesse du véhicule non enregistrée : indiquez la vitesse à 1000 tr/min";
    return curve;
  }
  TakeInertia(curve, vehicle);
  TakeAir(curve, channels, from, to);
  curve.correction =
      CorrectionFor(vehicle.standard, curve.intakeAirC, curve.baroKpa, vehicle.supercharged);
  curve.throttleBelowFull = ThrottleBelowFull(channels, from, to);

  const std::vector<SmoothedSpeed> fits = FitLocally(interval, SmoothingHalfWindow(interval));
  curve.stillRising = span.last == static_cast<int>(run.size()) - 1 &&
                      fits.back().rpmPerSecond > kStillRisingRpmPerSecond;
  const double mpsPerRpm = curve.kmhPer1000Rpm / 1000.0 / 3.6;
  const double effectiveMass = vehicle.massKg * (1.0 + curve.inertiaPct / 100.0);
  for (const SmoothedSpeed& f : fits) {
    const double v = f.rpm * mpsPerRpm;
    const double resisting = roadLoad ? roadLoad->ForceN(v)
                                      : vehicle.massKg * kGravity * vehicle.crr +
                                            0.5 * curve.airDensity * vehicle.cdaM2 * v * v;
    const double watts = v * (effectiveMass * f.rpmPerSecond * mpsPerRpm + resisting);
    const double torque = f.rpm > 0.0 ? watts / RadPerSecond(f.rpm) : 0.0;
    const double factor = curve.correction.factor;
    curve.points.push_back(
        {f.rpm, watts / 1000.0, torque, watts / 1000.0 * factor, torque * factor});
  }
  FindPeaks(curve);
  if (curve.peakKw <= 0.0) {
    curve.points.clear();
    curve.missing = "le régime ne monte pas";
  }
  return curve;
}
