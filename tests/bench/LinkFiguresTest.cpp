#include <gtest/gtest.h>

#include "bench/LinkFigures.h"

namespace {

LinkFigures Round(int samples, double perSecond, double turnaroundUs, std::int64_t uncertaintyUs,
                  double stolenMs) {
  LinkFigures f;
  f.samples = samples;
  f.wrongSamples = 1;
  f.answersPerSecond = perSecond;
  f.polledSeconds = (samples - 1) / perSecond;
  f.limitPerSecond = 200;
  for (int i = 0; i < samples; ++i) {
    f.turnaroundUs.Add(turnaroundUs);
    f.stampErrorWrittenUs.Add(turnaroundUs);
  }
  f.clockUncertaintyUs = uncertaintyUs;
  f.stolenMs = stolenMs;
  return f;
}

// A slow round weighs by the time it took, not as one round of two: 100
// answers in 1 s and 100 in 3 s are 50 a second; 40 and 120 ms of steal
// in them, 40 ms a second.
TEST(LinkFigures, RoundsTakenTogetherCountEveryAnswerOverTheWholeTime) {
  LinkFigures all;
  all.Add(Round(101, 100.0, 100, 30, 40));
  all.Add(Round(101, 100.0 / 3, 900, 20, 120));
  EXPECT_DOUBLE_EQ(all.answersPerSecond, 50.0);
  EXPECT_DOUBLE_EQ(all.polledSeconds, 4.0);
  EXPECT_DOUBLE_EQ(all.Ratio(), 0.25);
  EXPECT_EQ(all.samples, 202);
  EXPECT_EQ(all.wrongSamples, 2);
  EXPECT_EQ(all.turnaroundUs.Count(), 202u);
  EXPECT_DOUBLE_EQ(all.turnaroundUs.Percentile(0.5), 100);
  EXPECT_DOUBLE_EQ(all.turnaroundUs.Percentile(0.99), 900);
  EXPECT_EQ(all.stampErrorWrittenUs.Count(), 202u);
  EXPECT_EQ(all.clockUncertaintyUs, 30);
  EXPECT_DOUBLE_EQ(all.StolenMsPerSecond(), 40.0);
}

}  // namespace
