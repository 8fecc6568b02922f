#include <gtest/gtest.h>

#include <initializer_list>

#include "bench/FloorComparison.h"

namespace {

Distribution Of(std::initializer_list<double> values) {
  Distribution d;
  for (double v : values) d.Add(v);
  return d;
}

// 100 turnarounds: 98 at p50Us and two at p99Us, so those are the percentiles.
Distribution Turnarounds(double p50Us, double p99Us) {
  Distribution d;
  for (int i = 0; i < 98; ++i) d.Add(p50Us);
  d.Add(p99Us);
  d.Add(p99Us);
  return d;
}

LinkFigures Figures(double perSecond, double p50Us, double p99Us, double stampP99Us) {
  LinkFigures f;
  f.answersPerSecond = perSecond;
  f.turnaroundUs = Turnarounds(p50Us, p99Us);
  f.stampErrorWrittenUs = Of({100, 200, stampP99Us});
  return f;
}

TEST(FloorComparison, ProgramJustWithinEveryTarget) {
  const LinkFigures bare = Figures(100.0, 150, 400, 300);
  const LinkFigures program = Figures(99.0, 200, 700, 900);
  const FloorComparison floor(program, bare);
  EXPECT_DOUBLE_EQ(floor.RateRatio(), 0.99);
  EXPECT_DOUBLE_EQ(floor.TurnaroundP50AddedUs(), 50);
  EXPECT_DOUBLE_EQ(floor.TurnaroundP99AddedUs(), 300);
  EXPECT_DOUBLE_EQ(floor.StampP99LimitUs(), 900);
  EXPECT_TRUE(floor.RateMet());
  EXPECT_TRUE(floor.TurnaroundP50Met());
  EXPECT_TRUE(floor.TurnaroundP99Met());
  EXPECT_TRUE(floor.StampMet());
}

TEST(FloorComparison, EachTargetMissedOnItsOwn) {
  const LinkFigures bare = Figures(100.0, 150, 400, 300);
  const FloorComparison slow(Figures(98.9, 200, 700, 900), bare);
  EXPECT_FALSE(slow.RateMet());
  EXPECT_TRUE(slow.TurnaroundP50Met());
  const FloorComparison lateMedian(Figures(99.0, 201, 700, 900), bare);
  EXPECT_FALSE(lateMedian.TurnaroundP50Met());
  EXPECT_TRUE(lateMedian.TurnaroundP99Met());
  const FloorComparison lateTail(Figures(99.0, 200, 701, 900), bare);
  EXPECT_FALSE(lateTail.TurnaroundP99Met());
  EXPECT_TRUE(lateTail.StampMet());
  const FloorComparison lateStamp(Figures(99.0, 200, 700, 901), bare);
  EXPECT_FALSE(lateStamp.StampMet());
  EXPECT_TRUE(lateStamp.TurnaroundP99Met());
}

TEST(FloorComparison, ARunWithoutTurnaroundsMeetsNoTimeTarget) {
  const LinkFigures bare = Figures(100.0, 150, 400, 300);
  LinkFigures silent;
  const FloorComparison floor(silent, bare);
  EXPECT_FALSE(floor.RateMet());
  EXPECT_FALSE(floor.TurnaroundP50Met());
  EXPECT_FALSE(floor.TurnaroundP99Met());
  EXPECT_FALSE(floor.StampMet());
}

}  // namespace
