#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "Elm323Driver.h"
#include "Elm327Driver.h"
#include "analysis/PullFinder.h"
#include "analysis/RoadLoad.h"
#include "analysis/RunPower.h"
#include "analysis/WheelPower.h"

namespace {

// A run as the program records it from the simulator's exchanges: each
// engine-speed answer a sample (whole rpm) at the prompt's time, each
// exchange a row of its channels; and the car's wheel power at each sample
// from the simulator's truth.
struct RecordedRun {
  std::vector<TRpmSample> samples;
  std::vector<double> truthKw;  // one per sample
  std::vector<ChannelStore::Row> rows;
  std::vector<ThrottleSample> throttle;

  double Rate(FoundPull pull) const {
    const double seconds = samples[pull.last].Time - samples[pull.first].Time;
    return (pull.last - pull.first) / seconds;
  }
};

RecordedRun RunFrom(const std::vector<TruthExchange>& exchanges) {
  RecordedRun run;
  for (const TruthExchange& e : exchanges) {
    const float time = static_cast<float>(static_cast<double>(e.promptUs) / 1e6);
    ChannelStore::Row row{time, {}};
    const SentChannels& c = e.channels;
    if (c.speedKmh) row.values.vehicleSpeed = static_cast<int>(*c.speedKmh);
    if (c.throttlePct) row.values.throttle = *c.throttlePct;
    if (c.intakeAirC) row.values.intakeAir = static_cast<int>(*c.intakeAirC);
    if (c.baroKpa) row.values.baro = static_cast<int>(*c.baroKpa);
    if (e.rpm) {
      row.values.engineSpeed = static_cast<int>(*e.rpm);
      run.samples.push_back({time, static_cast<float>(std::floor(*e.rpm))});
      run.truthKw.push_back(e.wheelKw.value_or(0.0));
    }
    if (c.throttlePct) run.throttle.push_back({time, static_cast<float>(*c.throttlePct)});
    run.rows.push_back(row);
  }
  return run;
}

// The simulator's car as the vehicle settings say it.
VehicleSettings SimulatedCar() {
  VehicleSettings car;
  car.massKg = 1250.0;
  car.cdaM2 = 0.65;
  car.crr = 0.012;
  car.inertiaPct = 8.0;
  return car;
}

struct Accuracy {
  double rmsPct = 0.0;   // RMS of the error over the pull, % of the true peak
  double peakPct = 0.0;  // the peak's error, %
};

Accuracy Compare(const RecordedRun& run, FoundPull pull, const WheelPowerCurve& curve) {
  double squares = 0.0;
  double truePeak = 0.0;
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    const double truth = run.truthKw[static_cast<std::size_t>(pull.first) + i];
    const double error = curve.points[i].wheelKw - truth;
    squares += error * error;
    truePeak = std::max(truePeak, truth);
  }
  const double rms = std::sqrt(squares / static_cast<double>(curve.points.size()));
  return {100.0 * rms / truePeak, 100.0 * (curve.peakKw - truePeak) / truePeak};
}

struct RoadCase {
  const char* name;
  int baud;
  const char* request;  // engine speed with vehicle speed, and throttle and air or not
  bool readsAir;
};

class Elm327Road : public testing::TestWithParam<RoadCase> {};

// Polled as fast as the link answers, the first pull found by the
// throttle: the wheel power within 2 % of the car's, RMS over the pull and
// at the peak, in the air the car was set in.
TEST_P(Elm327Road, WheelPowerWithinTwoPercentOfTheTruth) {
  Elm327Config config{.baudRate = GetParam().baud};
  config.car.intakeAirC = 30;
  config.car.baroKpa = 97;
  Elm327Driver sim(config);
  sim.Connect();
  const std::int64_t endUs = sim.nowUs + 20'000'000;
  while (sim.nowUs < endUs) sim.Exchange(GetParam().request);
  const RecordedRun run = RunFrom(sim.model.Truth().Exchanges());
  const std::optional<FoundPull> pull = FindPull(run.samples, run.throttle);
  ASSERT_TRUE(pull);
  const WheelPowerCurve curve = WheelPower(run.samples, *pull, run.rows, SimulatedCar());
  ASSERT_FALSE(curve.empty()) << curve.missing;
  const Accuracy accuracy = Compare(run, *pull, curve);
  std::cout << GetParam().name << ": " << run.Rate(*pull) << " samples/s, RMS " << accuracy.rmsPct
            << " %, peak " << accuracy.peakPct << " %, ratio drift " << curve.ratioDriftPct
            << " %\n";
  EXPECT_LT(accuracy.rmsPct, 2.0);
  EXPECT_LT(std::abs(accuracy.peakPct), 2.0);
  EXPECT_FALSE(curve.Partial());
  // Without the air read, 1.2 kg/m³ is said and the correction not applied.
  EXPECT_EQ(curve.densityAssumed, !GetParam().readsAir);
  EXPECT_NEAR(curve.airDensity, GetParam().readsAir ? CarPhysics::DryAirDensity(30, 97) : 1.2,
              1e-9);
  EXPECT_EQ(curve.correction.applied, GetParam().readsAir);
  EXPECT_NEAR(curve.correction.factor, GetParam().readsAir ? 1.035 : 1.0, 0.0006);
}

INSTANTIATE_TEST_SUITE_P(
    WheelPowerAccuracy, Elm327Road,
    testing::Values(RoadCase{"can_38400", 38400, "010c0d110f33\r", true},
                    RoadCase{"can_115200", 115200, "010c0d110f33\r", true},
                    RoadCase{"can_115200_rpm_speed", 115200, "010c0d\r", false}),
    [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// The ELM323 reads engine speed alone, some four times a second: the speed
// at 1000 rpm given, the error is stated (below 5 %, the notes' 4-sample-a-
// second torque curve being some 2 % off).
TEST(WheelPowerAccuracy, Elm323AtFourSamplesASecond) {
  Elm323Driver sim(ScenarioKind::kNormal, SimTiming::Realistic());
  sim.Connect();
  sim.Exchange("010c\r");
  while (sim.nowUs < 25'000'000) sim.Exchange("\r");
  const RecordedRun run = RunFrom(sim.model.Truth().Exchanges());
  const std::optional<FoundPull> pull = FindPull(run.samples);
  ASSERT_TRUE(pull);
  VehicleSettings car = SimulatedCar();
  const CarPhysics physics;
  car.kmhPer1000Rpm = 1000.0 / physics.RpmPerMps() * 3.6;
  const WheelPowerCurve curve = WheelPower(run.samples, *pull, run.rows, car);
  ASSERT_FALSE(curve.empty()) << curve.missing;
  EXPECT_EQ(curve.ratioSource, RatioSource::kGiven);
  const Accuracy accuracy = Compare(run, *pull, curve);
  std::cout << "elm323: " << run.Rate(*pull) << " samples/s, RMS " << accuracy.rmsPct << " %, peak "
            << accuracy.peakPct << " %\n";
  EXPECT_LT(run.Rate(*pull), 6.0);
  EXPECT_LT(accuracy.rmsPct, 5.0);
  EXPECT_LT(std::abs(accuracy.peakPct), 5.0);
}

// Declutched after the pull, the car rolls 20 s on its road load: F0 and F2
// from the coast within 10 % of the car's.
TEST(WheelPowerAccuracy, CoastDownRoadLoadWithinTenPercent) {
  Elm327Config config{.baudRate = 115200};
  config.car.coastDown = true;
  Elm327Driver sim(config);
  sim.Connect();
  const std::int64_t endUs = sim.nowUs + 40'000'000;
  while (sim.nowUs < endUs) sim.Exchange("010c0d11\r");
  const RecordedRun run = RunFrom(sim.model.Truth().Exchanges());
  const CarPhysics physics{.airDensity = CarPhysics::DryAirDensity(21, 101)};
  const std::optional<RoadLoad> load =
      CoastDownLoad(run.samples, run.rows, physics.massKg * physics.coastRotatingFactor);
  ASSERT_TRUE(load);
  std::cout << "coast-down: F0 " << load->f0N << " N (car " << physics.F0N() << "), F2 "
            << load->f2NPerMps2 << " N/(m/s)² (car " << physics.F2NPerMps2() << "), "
            << load->seconds << " s from " << load->fromKmh << " to " << load->toKmh << " km/h\n";
  EXPECT_GE(load->seconds, 15.0);
  EXPECT_NEAR(load->f0N, physics.F0N(), 0.1 * physics.F0N());
  EXPECT_NEAR(load->f2NPerMps2, physics.F2NPerMps2(), 0.1 * physics.F2NPerMps2());

  // The run's power takes it in place of Crr and Cd·A, still within 2 %.
  const std::optional<FoundPull> pull = FindPull(run.samples, run.throttle);
  ASSERT_TRUE(pull);
  const WheelPowerCurve curve = RunPower(run.samples, std::nullopt, run.rows, SimulatedCar());
  ASSERT_TRUE(curve.roadLoad);
  EXPECT_NEAR(curve.roadLoad->f0N, load->f0N, 1e-9);
  ASSERT_EQ(curve.points.size(), static_cast<std::size_t>(pull->last - pull->first + 1));
  const Accuracy accuracy = Compare(run, *pull, curve);
  EXPECT_LT(accuracy.rmsPct, 2.0);
  EXPECT_LT(std::abs(accuracy.peakPct), 2.0);
}

}  // namespace
