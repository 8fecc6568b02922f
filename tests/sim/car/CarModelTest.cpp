#include <gtest/gtest.h>

#include "sim/car/CarModel.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000;

class Car : public testing::Test {
 protected:
  CarModel car;
  const std::int64_t pullStartUs = CarModel::kIdleUs;
  const std::int64_t pullEndUs = CarModel::kIdleUs + car.PullUs();
};

TEST_F(Car, IdlesBeforeAndAfterTheOrigin) {
  for (std::int64_t t : {-60 * kSecond, -1L, 0L, kSecond, 4 * kSecond}) {
    EXPECT_NEAR(car.RpmAt(t), CarModel::kIdleRpm, 10) << t;
  }
}

TEST_F(Car, PullsToTheCutOffInEightToTenSeconds) {
  EXPECT_GE(car.PullUs(), 8 * kSecond);
  EXPECT_LE(car.PullUs(), 10 * kSecond);
  EXPECT_NEAR(car.RpmAt(pullEndUs - 1), CarModel::kCutOffRpm, 5);
  EXPECT_TRUE(car.FullThrottleAt(pullStartUs + kSecond));
  EXPECT_FALSE(car.FullThrottleAt(pullEndUs + kSecond));
}

TEST_F(Car, SpeedRisesAllThroughThePull) {
  double previous = car.RpmAt(pullStartUs);
  for (std::int64_t t = pullStartUs + 1000; t < pullEndUs; t += 1000) {
    const double rpm = car.RpmAt(t);
    ASSERT_GT(rpm, previous) << "at " << t;
    previous = rpm;
  }
}

TEST_F(Car, LiftsOffAndPullsAgain) {
  EXPECT_LT(car.RpmAt(pullEndUs + CarModel::kCoastUs / 2), CarModel::kCutOffRpm - 1000);
  EXPECT_NEAR(car.RpmAt(car.CycleUs() + kSecond), CarModel::kIdleRpm, 10);
  const std::int64_t midPull = pullStartUs + car.PullUs() / 2;
  EXPECT_DOUBLE_EQ(car.RpmAt(midPull + 3 * car.CycleUs()), car.RpmAt(midPull));
}

TEST_F(Car, AWholePullFitsInAnyMinute) {
  // The worst start just misses a pull: the next one must end within the minute.
  EXPECT_LE(car.CycleUs() + car.PullUs(), 60 * kSecond);
}

TEST_F(Car, RoadSpeedFollowsTheGear) {
  EXPECT_NEAR(car.SpeedKmhAt(0), 16.5, 1.5);
  EXPECT_NEAR(car.SpeedKmhAt(pullEndUs - 1), 126, 5);
}

TEST_F(Car, WheelPowerOnlyInThePull) {
  const std::int64_t midPull = pullStartUs + car.PullUs() / 2;
  const double rpm = car.RpmAt(midPull);
  const CarPhysics& physics = car.Physics();
  EXPECT_DOUBLE_EQ(car.WheelPowerWAt(midPull), physics.WheelPowerW(rpm));
  // Torque × efficiency × ω: 300 N·m at 4500 rpm, 90 % of it at the wheels.
  EXPECT_NEAR(physics.WheelPowerW(4500), 300 * 0.9 * 4500 * 2 * 3.14159265 / 60, 0.1);
  EXPECT_EQ(car.WheelPowerWAt(pullStartUs - kSecond), 0.0);
  EXPECT_EQ(car.WheelPowerWAt(pullEndUs + kSecond), 0.0);
}

// Declutched at the limiter: the engine idles while the car slows by its
// road load alone, then the gear goes back in and the cycle goes on.
TEST(CarCoastDown, RollsOnItsRoadLoadWhileTheEngineIdles) {
  const CarModel car({}, true);
  const std::int64_t coastUs = CarModel::kIdleUs + car.PullUs();
  const CarPhysics& physics = car.Physics();
  for (std::int64_t t = coastUs + 2 * kSecond; t < coastUs + car.CoastDownUs(); t += kSecond) {
    EXPECT_NEAR(car.RpmAt(t), CarModel::kIdleRpm, 10) << t;
    EXPECT_FALSE(car.FullThrottleAt(t));
    const double v = car.SpeedKmhAt(t) / 3.6;
    const double dv = (car.SpeedKmhAt(t + 100'000) - car.SpeedKmhAt(t - 100'000)) / 3.6 / 0.2;
    EXPECT_NEAR(dv, -physics.RoadLoadN(v) / (physics.massKg * physics.coastRotatingFactor), 1e-3)
        << t;
  }
  EXPECT_LT(car.SpeedKmhAt(coastUs + car.CoastDownUs() - 1), 110);
  EXPECT_GT(car.SpeedKmhAt(coastUs + car.CoastDownUs() - 1), 80);
  // Back in gear, engine speed follows the road speed down to idle.
  const std::int64_t inGear = coastUs + car.CoastDownUs() + 1000;
  EXPECT_NEAR(car.SpeedKmhAt(inGear), car.RpmAt(inGear) / physics.RpmPerMps() * 3.6, 1e-9);
  EXPECT_NEAR(car.SpeedKmhAt(inGear), car.SpeedKmhAt(inGear - 2000), 0.1);
  EXPECT_NEAR(car.RpmAt(car.CycleUs() + kSecond), CarModel::kIdleRpm, 10);
  EXPECT_LE(car.CycleUs() + car.PullUs(), 60 * kSecond);
}

}  // namespace
