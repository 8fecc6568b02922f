#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/WheelPower.h"

namespace {

// A car of known physics pulling in one gear: wheel torque brought to the
// engine 150 N·m at 1500 rpm rising to 200 at 4000 and falling to 160 at
// 6500; 1300 kg, 10 % inertia, Cd·A 0.65, Crr 0.012, 1.2 kg/m³, 20 km/h at
// 1000 rpm (second gear: a pull of some 12 s). Integrated by Runge-Kutta in millisecond steps and
// read 50 times a second as the program keeps it (whole rpm, whole km/h).
constexpr double kMassKg = 1300.0;
constexpr double kInertia = 0.10;
constexpr double kKmhPer1000Rpm = 20.0;
constexpr double kMpsPerRpm = kKmhPer1000Rpm / 1000.0 / 3.6;

double WheelTorqueNm(double rpm) {
  const double off = (rpm - 4000.0) / 2500.0;
  return 200.0 - (rpm < 4000.0 ? 50.0 : 40.0) * off * off;
}

double Omega(double rpm) {
  return rpm * 2.0 * std::numbers::pi / 60.0;
}

double TruePowerKw(double rpm) {
  return WheelTorqueNm(rpm) * Omega(rpm) / 1000.0;
}

double RpmRate(double rpm) {
  const double v = rpm * kMpsPerRpm;
  const double force =
      WheelTorqueNm(rpm) * Omega(rpm) / v - kMassKg * 9.81 * 0.012 - 0.5 * 1.2 * 0.65 * v * v;
  return force / (kMassKg * (1.0 + kInertia)) / kMpsPerRpm;
}

struct Pull {
  std::vector<TRpmSample> samples;
  std::vector<ChannelStore::Row> rows;
  FoundPull span;  // start to cut-off
};

// From 1500 rpm to cut-off, the throttle at throttlePct, then held at the
// limiter a second unless the capture stops there. gearChangeAt: the speed
// readings from then on in a gear 25 % longer.
Pull Recorded(double cutOffRpm = 6500.0, double throttlePct = 100.0, double gearChangeAt = 1e9,
              bool captureStops = false) {
  Pull pull;
  double rpm = 1500.0;
  constexpr double kDt = 0.001;
  const int heldMs = captureStops ? 0 : 1000;
  for (int ms = 0, limiterMs = 0; limiterMs <= heldMs; ++ms) {
    if (rpm >= cutOffRpm) {
      if (limiterMs == 0) pull.span = {0, static_cast<int>(pull.samples.size()) - 1};
      rpm = cutOffRpm;
      ++limiterMs;
    }
    if (ms % 20 == 0 && limiterMs <= heldMs) {
      const float t = static_cast<float>(ms * kDt);
      const double kmh = rpm * kKmhPer1000Rpm / 1000.0 * (t >= gearChangeAt ? 1.25 : 1.0);
      pull.samples.push_back({t, static_cast<float>(std::floor(rpm))});
      ChannelStore::Row row{t, {}};
      row.values.engineSpeed = static_cast<int>(rpm);
      row.values.vehicleSpeed = static_cast<int>(std::lround(kmh));
      row.values.throttle = throttlePct;
      pull.rows.push_back(row);
    }
    if (limiterMs > 0) continue;
    const double k1 = RpmRate(rpm);
    const double k2 = RpmRate(rpm + kDt / 2 * k1);
    const double k3 = RpmRate(rpm + kDt / 2 * k2);
    const double k4 = RpmRate(rpm + kDt * k3);
    rpm += kDt / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
  }
  return pull;
}

VehicleSettings KnownCar() {
  VehicleSettings car;
  car.massKg = kMassKg;
  car.inertiaPct = 100.0 * kInertia;
  car.standard = CorrectionStandard::kNone;
  return car;
}

TEST(WheelPower, FollowsAKnownTorqueCurve) {
  const Pull pull = Recorded();
  const WheelPowerCurve curve = WheelPower(pull.samples, pull.span, pull.rows, KnownCar());
  ASSERT_FALSE(curve.empty()) << curve.missing;
  EXPECT_EQ(curve.ratioSource, RatioSource::kFitted);
  EXPECT_NEAR(curve.kmhPer1000Rpm, kKmhPer1000Rpm, 0.05);
  // Inside the fit's half window from either end, within 1.5 % of the peak
  // (the whole-rpm steps and the fit's window make a point's error).
  const double peak = TruePowerKw(5300.0);
  for (std::size_t i = 15; i + 15 < curve.points.size(); ++i) {
    const PowerPoint& p = curve.points[i];
    EXPECT_NEAR(p.wheelKw, TruePowerKw(p.rpm), 0.015 * peak) << p.rpm;
    EXPECT_NEAR(p.torqueNm, WheelTorqueNm(p.rpm), 3.0) << p.rpm;
    EXPECT_EQ(p.correctedKw, p.wheelKw);  // no standard
  }
  EXPECT_NEAR(curve.peakTorqueNm, 200.0, 2.0);
  EXPECT_NEAR(curve.peakTorqueRpm, 4000.0, 200.0);
  EXPECT_NEAR(curve.peakKw, TruePowerKw(curve.peakKwRpm), 0.01 * peak);
  EXPECT_TRUE(curve.densityAssumed);
  EXPECT_EQ(curve.airDensity, 1.2);
  EXPECT_FALSE(curve.Partial());
  EXPECT_NEAR(ChOf(curve.peakKw), curve.peakKw * 1000.0 / 735.5, 1e-9);
}

// Recorded air: ρ from it, and the standard's factor on every point.
TEST(WheelPower, CorrectsInTheRecordedAir) {
  Pull pull = Recorded();
  pull.rows[3].values.intakeAir = 30;
  pull.rows[3].values.baro = 97;
  VehicleSettings car = KnownCar();
  car.standard = CorrectionStandard::kJ1349;
  const WheelPowerCurve curve = WheelPower(pull.samples, pull.span, pull.rows, car);
  ASSERT_FALSE(curve.empty());
  EXPECT_FALSE(curve.densityAssumed);
  EXPECT_NEAR(curve.airDensity, 97000.0 / (287.05 * 303.15), 1e-9);
  EXPECT_TRUE(curve.correction.applied);
  EXPECT_NEAR(curve.correction.factor, 1.035, 0.0006);
  for (const PowerPoint& p : curve.points) {
    EXPECT_DOUBLE_EQ(p.correctedKw, p.wheelKw * curve.correction.factor);
    EXPECT_DOUBLE_EQ(p.correctedTorqueNm, p.torqueNm * curve.correction.factor);
  }
  EXPECT_DOUBLE_EQ(curve.CorrectedPeakKw(), curve.peakKw * curve.correction.factor);
}

// Without vehicle speed: the speed at 1000 rpm given, or no curve and why.
TEST(WheelPower, EngineSpeedAloneNeedsTheSpeedAt1000Rpm) {
  const Pull pull = Recorded();
  VehicleSettings car = KnownCar();
  const WheelPowerCurve none = WheelPower(pull.samples, pull.span, {}, car);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.missing,
            "vitesse du véhicule non enregistrée : indiquez la vitesse à 1000 tr/min");
  car.kmhPer1000Rpm = kKmhPer1000Rpm;
  const WheelPowerCurve given = WheelPower(pull.samples, pull.span, {}, car);
  ASSERT_FALSE(given.empty());
  EXPECT_EQ(given.ratioSource, RatioSource::kGiven);
  EXPECT_NEAR(given.peakKw, TruePowerKw(given.peakKwRpm), 0.01 * given.peakKw);
}

// The inertia allowance: given, else 4 % + 0.25 % × N² from the tyre, else 8 %.
TEST(WheelPower, InertiaFromTheOverallRatio) {
  const Pull pull = Recorded();
  VehicleSettings car = KnownCar();
  car.inertiaPct.reset();
  EXPECT_EQ(WheelPower(pull.samples, pull.span, pull.rows, car).inertiaPct, 8.0);
  car.tyre = "205/55 R16";
  const WheelPowerCurve curve = WheelPower(pull.samples, pull.span, pull.rows, car);
  // 20 km/h at 1000 rpm on a 0.316 m radius: N = ω·r/v = 5.96.
  ASSERT_TRUE(curve.overallRatio);
  EXPECT_NEAR(*curve.overallRatio, 104.72 * 0.31595 / (20.0 / 3.6), 0.02);
  EXPECT_NEAR(curve.inertiaPct, 4.0 + 0.25 * 5.96 * 5.96, 0.05);
  EXPECT_FALSE(curve.inertiaFromSettings);
}

struct PartialCase {
  const char* name;
  double cutOffRpm;
  double throttlePct;
  double gearChangeAt;
  bool captureStops;
  bool stillRising, throttleBelowFull, ratioDrifts;
};

class PartialPull : public testing::TestWithParam<PartialCase> {};

TEST_P(PartialPull, IsFlagged) {
  const PartialCase& c = GetParam();
  const Pull pull = Recorded(c.cutOffRpm, c.throttlePct, c.gearChangeAt, c.captureStops);
  const WheelPowerCurve curve = WheelPower(pull.samples, pull.span, pull.rows, KnownCar());
  EXPECT_EQ(curve.stillRising, c.stillRising);
  EXPECT_EQ(curve.throttleBelowFull, c.throttleBelowFull);
  EXPECT_EQ(curve.ratioDrifts, c.ratioDrifts);
  EXPECT_EQ(curve.Partial(), c.stillRising || c.throttleBelowFull || c.ratioDrifts);
}

INSTANTIATE_TEST_SUITE_P(
    WheelPower, PartialPull,
    testing::Values(PartialCase{"stopped_rising", 4500, 100, 1e9, true, true, false, false},
                    PartialCase{"half_throttle", 6500, 60, 1e9, false, false, true, false},
                    // Full load on a car whose throttle never reads above 85 %.
                    PartialCase{"full_at_85", 6500, 85, 1e9, false, false, false, false},
                    PartialCase{"gear_change", 6500, 100, 3.0, false, false, false, true},
                    PartialCase{"complete", 6500, 100, 1e9, false, false, false, false}),
    [](const testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

// The coast-down's road load in place of Crr and Cd·A: the same power when
// it holds the same forces.
TEST(WheelPower, RoadLoadInPlaceOfCrrAndDragArea) {
  const Pull pull = Recorded();
  const RoadLoad load{.f0N = kMassKg * 9.81 * 0.012, .f2NPerMps2 = 0.5 * 1.2 * 0.65};
  const WheelPowerCurve plain = WheelPower(pull.samples, pull.span, pull.rows, KnownCar());
  const WheelPowerCurve loaded = WheelPower(pull.samples, pull.span, pull.rows, KnownCar(), load);
  ASSERT_TRUE(loaded.roadLoad);
  ASSERT_EQ(plain.points.size(), loaded.points.size());
  for (std::size_t i = 0; i < plain.points.size(); ++i) {
    EXPECT_NEAR(loaded.points[i].wheelKw, plain.points[i].wheelKw, 1e-9);
  }
  const RoadLoad doubled{.f0N = 2 * load.f0N, .f2NPerMps2 = 2 * load.f2NPerMps2};
  EXPECT_GT(WheelPower(pull.samples, pull.span, pull.rows, KnownCar(), doubled).peakKw,
            plain.peakKw + 5.0);
}

TEST(WheelPower, TooShortAnInterval) {
  const Pull pull = Recorded();
  const WheelPowerCurve curve = WheelPower(pull.samples, {10, 14}, pull.rows, KnownCar());
  EXPECT_TRUE(curve.empty());
  EXPECT_EQ(curve.missing, "intervalle trop court");
}

}  // namespace
