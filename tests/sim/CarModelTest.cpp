#include <gtest/gtest.h>

#include "sim/CarModel.h"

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

}  // namespace
