#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "RunSamples.h"
#include "analysis/PullFinder.h"
#include "sim/car/CarModel.h"

namespace {

constexpr double kRunSeconds = 14.0;

// The simulator's car: idle, the pull to the cut-off, the lift.
class PullFinderTest : public testing::Test {
 protected:
  static double Seconds(std::int64_t us) { return static_cast<double>(us) / 1e6; }
  std::vector<TRpmSample> Run(double rate) const {
    return Sampled([this](double t) { return car.RpmAt(std::llround(t * 1e6)); }, rate,
                   Seconds(car.CycleUs()));
  }
  // The throttle as a channel read with every engine-speed answer.
  // `wideOpen`: what the car's throttle position reads with the pedal on the floor.
  std::vector<ThrottleSample> Throttle(const std::vector<TRpmSample>& run,
                                       float wideOpen = 100.0f) const {
    std::vector<ThrottleSample> throttle;
    for (const TRpmSample& s : run) {
      const bool wide = car.FullThrottleAt(std::llround(static_cast<double>(s.Time) * 1e6));
      throttle.push_back({s.Time, wide ? wideOpen : 13.3f});
    }
    return throttle;
  }

  CarModel car;
  const double pullStart = Seconds(CarModel::kIdleUs);
  const double pullEnd = Seconds(CarModel::kIdleUs + car.PullUs());
};

// Within 0.2 s of the car's pull from 10 answers a second; at 4, the
// ELM323's, one answer's time more (a quarter second between samples).
TEST_F(PullFinderTest, FindsTheCarsPullAtEveryRateWithAndWithoutThrottle) {
  struct Case {
    double rate;
    double within;
  };
  for (const Case c : {Case{60, 0.2}, Case{30, 0.2}, Case{10, 0.2}, Case{4, 0.45}}) {
    const std::vector<TRpmSample> run = Run(c.rate);
    for (const bool withThrottle : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, throttle " << withThrottle);
      const std::vector<ThrottleSample> throttle =
          withThrottle ? Throttle(run) : std::vector<ThrottleSample>{};
      const std::optional<FoundPull> pull = FindPull(run, throttle);
      ASSERT_TRUE(pull.has_value());
      std::cout << c.rate << " Hz, throttle " << withThrottle << ": start "
                << run[pull->first].Time - pullStart << " s off, end "
                << run[pull->last].Time - pullEnd << " s off\n";
      EXPECT_NEAR(run[pull->first].Time, pullStart, c.within);
      EXPECT_NEAR(run[pull->last].Time, pullEnd, c.within);
      EXPECT_GE(run[pull->last].Rpm, CarModel::kCutOffRpm - 100);
    }
  }
}

TEST_F(PullFinderTest, TheLongerOfTwoRisesIsThePull) {
  // A short pull in first gear (2 s), a lift, then the long one (5 s).
  const auto rpm = [](double t) {
    if (t < 1) return 900.0;
    if (t < 3) return 900 + 2000 * (t - 1);  // to 4900
    if (t < 4) return 4900 - 3000 * (t - 3);
    if (t < 5) return 1900.0;
    if (t < 10) return 1900 + 900 * (t - 5);  // to 6400
    return 6400 - 2000 * (t - 10);
  };
  const std::vector<TRpmSample> run = Sampled(rpm, 20, kRunSeconds);
  const std::optional<FoundPull> pull = FindPull(run);
  ASSERT_TRUE(pull.has_value());
  EXPECT_NEAR(run[pull->first].Time, 5.0, 0.2);
  EXPECT_NEAR(run[pull->last].Time, 10.0, 0.2);
}

TEST_F(PullFinderTest, RisesTooShortOrTooSmallOrIdleAreNoPull) {
  struct Case {
    const char* name;
    double (*rpm)(double);
  };
  const Case cases[] = {
      {"idle with ripple", [](double t) { return 850 + 6 * std::sin(t * 3.7); }},
      {"a blip of the pedal: 2500 rpm in 0.6 s",
       [](double t) { return t < 2     ? 900
                             : t < 2.6 ? 900 + 4200 * (t - 2)
                                       : 900.0; }},
      {"a slow climb of 1000 rpm in 4 s",
       [](double t) { return t < 2   ? 1500
                             : t < 6 ? 1500 + 250 * (t - 2)
                                     : 2500; }},
      {"cruising, speed falling", [](double t) { return 3000 - 50 * t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(FindPull(Sampled(c.rpm, 20, kRunSeconds)).has_value());
  }
  EXPECT_FALSE(FindPull({}).has_value());
}

// The throttle decides: a rise with the pedal half down is no full-load pull.
TEST_F(PullFinderTest, WithThrottleARiseWithoutTheThrottleWideOpenIsNoPull) {
  const std::vector<TRpmSample> run = Run(20);
  std::vector<ThrottleSample> half;
  for (const TRpmSample& s : run) half.push_back({s.Time, 60.0f});
  EXPECT_FALSE(FindPull(run, half).has_value());
  EXPECT_TRUE(FindPull(run).has_value());
}

// Many cars' throttle position never reads 90 % with the pedal on the floor:
// full load is judged against the run's own highest reading.
TEST_F(PullFinderTest, WideOpenIsJudgedAgainstTheRunsHighestThrottle) {
  const std::vector<TRpmSample> run = Run(20);
  for (const float wideOpen : {100.0f, 85.0f, 78.0f, 71.0f}) {
    SCOPED_TRACE(testing::Message() << "wide open reads " << wideOpen << " %");
    const std::optional<FoundPull> pull = FindPull(run, Throttle(run, wideOpen));
    ASSERT_TRUE(pull.has_value());
    EXPECT_NEAR(run[pull->first].Time, pullStart, 0.2);
    EXPECT_NEAR(run[pull->last].Time, pullEnd, 0.2);
  }
  // A reading within a tenth of the highest is wide open; below, it is not.
  std::vector<ThrottleSample> throttle = Throttle(run, 85.0f);
  const double lifted = pullStart + 3.0;
  for (ThrottleSample& reading : throttle) {
    if (reading.Percent == 85.0f && reading.Time >= lifted) reading.Percent = 74.0f;
  }
  const std::optional<FoundPull> shortened = FindPull(run, throttle);
  ASSERT_TRUE(shortened.has_value());
  EXPECT_NEAR(run[shortened->last].Time, lifted, 0.06);
}

// The pedal held down for 3 s of the pull: only those.
TEST_F(PullFinderTest, WithThrottleThePullIsWhereItIsWideOpen) {
  const std::vector<TRpmSample> run = Run(20);
  std::vector<ThrottleSample> throttle;
  const double from = pullStart + 2.0;
  const double to = pullStart + 5.0;
  for (const TRpmSample& s : run) {
    throttle.push_back({s.Time, s.Time >= from && s.Time < to ? 95.0f : 20.0f});
  }
  const std::optional<FoundPull> pull = FindPull(run, throttle);
  ASSERT_TRUE(pull.has_value());
  EXPECT_NEAR(run[pull->first].Time, from, 0.06);
  EXPECT_NEAR(run[pull->last].Time, to, 0.06);
}

}  // namespace
