#include <gtest/gtest.h>

#include <memory>

#include "bench/ChannelComparison.h"
#include "bench/ChannelFigures.h"

namespace {

using C = ChannelFigures;

// Five samples from 1 s to 3 s; rows between them alternating speed and
// throttle, intake air once, and a row before the first sample and after
// the last that the span leaves out.
struct Capture {
  std::unique_ptr<SampleStore> samples = std::make_unique<SampleStore>();
  std::unique_ptr<ChannelStore> channels = std::make_unique<ChannelStore>();

  void Sample(float time) {
    samples->samples[static_cast<std::size_t>(samples->sampleCount++)] = {time, 3000.0f};
  }
  void Row(float time, const ChannelValues& values) {
    channels->rows[static_cast<std::size_t>(channels->rowCount++)] = {time, values};
  }
};

ChannelValues Rpm() {
  ChannelValues v;
  v.engineSpeed = 3000;
  return v;
}

ChannelValues WithSpeed(ChannelValues v) {
  v.vehicleSpeed = 40;
  return v;
}

TEST(ChannelFigures, CountsEachChannelWithinTheSamplesSpan) {
  Capture c;
  ChannelValues before = WithSpeed(Rpm());
  before.baro = 100;
  c.Row(0.5f, before);
  for (int i = 0; i < 5; ++i) {
    const float t = 1.0f + 0.5f * static_cast<float>(i);
    c.Sample(t);
    ChannelValues v = Rpm();
    if (i % 2 == 0) v.vehicleSpeed = 50;
    if (i % 2 == 1) v.throttle = 99.6;
    if (i == 2) v.intakeAir = 21;
    c.Row(t, v);
  }
  ChannelValues after;
  after.coolant = 90;
  c.Row(3.5f, after);
  const C f = C::Of(*c.samples, *c.channels);
  EXPECT_DOUBLE_EQ(f.seconds, 2.0);
  EXPECT_EQ(f.rpmIntervals, 4);
  EXPECT_DOUBLE_EQ(f.RpmPerSecond(), 2.0);
  EXPECT_EQ(f.values, (std::array<int, C::kChannels>{3, 2, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(f.PerSecond(C::kSpeed), 1.5);
  EXPECT_DOUBLE_EQ(f.RatioToRpm(C::kThrottle), 0.5);
  EXPECT_DOUBLE_EQ(f.PerSecond(C::kIntakeAir), 0.5);
}

// From a time on: the samples before it and their rows are left out.
TEST(ChannelFigures, FromATimeOnCountsWhatFollows) {
  Capture c;
  for (int i = 0; i < 5; ++i) {
    const float t = 1.0f + 0.5f * static_cast<float>(i);
    c.Sample(t);
    c.Row(t, i < 2 ? WithSpeed(Rpm()) : Rpm());
  }
  const C f = C::Of(*c.samples, *c.channels, 1.9);
  EXPECT_DOUBLE_EQ(f.seconds, 1.0);
  EXPECT_EQ(f.rpmIntervals, 2);
  EXPECT_EQ(f.values[C::kSpeed], 0);
  EXPECT_DOUBLE_EQ(C::Of(*c.samples, *c.channels, 2.9).RpmPerSecond(), 0.0);  // one sample left
}

TEST(ChannelFigures, NoRateFromFewerThanTwoSamples) {
  Capture c;
  c.Sample(1.0f);
  c.Row(1.0f, WithSpeed(Rpm()));
  const C f = C::Of(*c.samples, *c.channels);
  EXPECT_DOUBLE_EQ(f.RpmPerSecond(), 0.0);
  EXPECT_DOUBLE_EQ(f.PerSecond(C::kSpeed), 0.0);
  EXPECT_DOUBLE_EQ(f.RatioToRpm(C::kSpeed), 0.0);
}

C Round(double seconds, int rpmIntervals, int speedValues, int baroValues) {
  C f;
  f.seconds = seconds;
  f.rpmIntervals = rpmIntervals;
  f.values[C::kSpeed] = speedValues;
  f.values[C::kBaro] = baroValues;
  return f;
}

// 100 answers in 1 s and 100 in 3 s are 50 a second, not the rounds' mean.
TEST(ChannelFigures, RoundsTakenTogetherWeighByTheirTime) {
  C all;
  all.Add(Round(1.0, 100, 50, 1));
  all.Add(Round(3.0, 100, 30, 3));
  EXPECT_DOUBLE_EQ(all.RpmPerSecond(), 50.0);
  EXPECT_DOUBLE_EQ(all.PerSecond(C::kSpeed), 20.0);
  EXPECT_DOUBLE_EQ(all.RatioToRpm(C::kSpeed), 0.4);
  EXPECT_DOUBLE_EQ(all.PerSecond(C::kBaro), 1.0);
}

struct ComparisonCase {
  const char* name;
  C off;
  C on;
  double rpmRatioTarget;
  double rpmRatio;
  bool rpmMet;
  bool fastMet;  // vehicle speed's
  bool slowMet;  // barometric pressure's
};

class ChannelComparisonTest : public testing::TestWithParam<ComparisonCase> {};

TEST_P(ChannelComparisonTest, RatiosAndTargets) {
  const ComparisonCase& k = GetParam();
  const ChannelComparison compared(k.off, k.on, k.rpmRatioTarget);
  EXPECT_DOUBLE_EQ(compared.RpmRatio(), k.rpmRatio);
  EXPECT_EQ(compared.RpmMet(), k.rpmMet);
  EXPECT_EQ(compared.FastMet(C::kSpeed), k.fastMet);
  EXPECT_EQ(compared.SlowMet(C::kBaro), k.slowMet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelComparisonTest,
    testing::Values(ComparisonCase{"JustWithinEveryTarget", Round(10, 1000, 0, 0),
                                   Round(10, 900, 360, 10), 0.9, 0.9, true, true, true},
                    ComparisonCase{"JustShortOfEach", Round(10, 1000, 0, 0), Round(10, 899, 359, 9),
                                   0.9, 0.899, false, false, false},
                    ComparisonCase{"KLineTargetIsLower", Round(10, 100, 0, 0),
                                   Round(10, 75, 30, 10), 0.75, 0.75, true, true, true},
                    ComparisonCase{"NothingAloneIsNoRatio", Round(0, 0, 0, 0),
                                   Round(10, 900, 360, 10), 0.9, 0.0, false, true, true}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

}  // namespace
