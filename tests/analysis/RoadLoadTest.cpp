#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/RoadLoad.h"

namespace {

constexpr double kMassKg = 1339.0;  // with the wheels' inertia
constexpr double kF0 = 150.0;
constexpr double kF2 = 0.40;

struct CoastRun {
  std::vector<TRpmSample> samples;
  std::vector<ChannelStore::Row> rows;
};

// idleSeconds in gear at 850 rpm and 16 km/h, then a coast of coastSeconds
// from 120 km/h, the engine idling, read 10 times a second in whole km/h;
// then back in gear at 3000 rpm.
CoastRun Coasting(double coastSeconds, double idleSeconds = 6.0) {
  CoastRun run;
  double t = 0.0;
  const auto read = [&](double rpm, double kmh) {
    const float time = static_cast<float>(t);
    run.samples.push_back({time, static_cast<float>(rpm)});
    ChannelStore::Row row{time, {}};
    row.values.engineSpeed = static_cast<int>(rpm);
    row.values.vehicleSpeed = static_cast<int>(std::lround(kmh));
    run.rows.push_back(row);
  };
  for (; t < idleSeconds; t += 0.1) read(850.0, 16.0);
  double v = 120.0 / 3.6;
  const double coastEnd = t + coastSeconds;
  for (int ms = 0; t < coastEnd; ++ms) {
    if (ms % 100 == 0) read(850.0 + 5.0 * std::sin(t), v * 3.6);
    v -= (kF0 + kF2 * v * v) / kMassKg * 0.001;
    t += 0.001;
  }
  for (int i = 0; i < 20; ++i, t += 0.1) read(3000.0, v * 3.6);
  return run;
}

TEST(RoadLoad, FittedFromACoastDown) {
  const CoastRun run = Coasting(20.0);
  const std::optional<RoadLoad> load = CoastDownLoad(run.samples, run.rows, kMassKg);
  ASSERT_TRUE(load);
  EXPECT_NEAR(load->f0N, kF0, 0.05 * kF0);
  EXPECT_NEAR(load->f2NPerMps2, kF2, 0.05 * kF2);
  EXPECT_NEAR(load->seconds, 20.0, 0.2);
  EXPECT_NEAR(load->fromKmh, 120.0, 0.6);
  EXPECT_LT(load->toKmh, 100.0);
  EXPECT_NEAR(load->ForceN(20.0), load->f0N + load->f2NPerMps2 * 400.0, 1e-9);
}

// Idling in gear holds the speed: no coast. A coast under 5 s is too short.
TEST(RoadLoad, NoneWithoutAFiveSecondCoast) {
  const CoastRun idle = Coasting(0.0, 30.0);
  EXPECT_FALSE(CoastDownLoad(idle.samples, idle.rows, kMassKg));
  const CoastRun shortCoast = Coasting(4.5);
  EXPECT_FALSE(CoastDownLoad(shortCoast.samples, shortCoast.rows, kMassKg));
  EXPECT_FALSE(CoastDownLoad({}, {}, kMassKg));
}

}  // namespace
