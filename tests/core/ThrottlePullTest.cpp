// The pull offered from a run whose exchanges read the throttle: the span
// where it is wide open, not the longest rise of engine speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Fakes.h"
#include "analysis/PullCurves.h"
#include "core/PullOffer.h"

namespace {

// A part-throttle climb from 1 s to 9 s, a gear change, then a shorter pull
// at full throttle from 10 s to 13 s up to 6000 rpm, and a lift.
double Rpm(double t) {
  if (t < 1) return 900;
  if (t < 9) return 900 + 375 * (t - 1);
  if (t < 10) return 3900 - 1900 * (t - 9);
  if (t < 13) return 2000 + 4000 * (t - 10) / 3;
  return std::max(900.0, 6000 - 2000 * (t - 13));
}

// `wideOpen`: what the car's throttle position reads with the pedal on the floor.
double Throttle(double t, double wideOpen) {
  if (t >= 1 && t < 9) return 30;
  if (t >= 10 && t < 13) return wideOpen;
  return 0;
}

struct Case {
  const char* name;
  bool throttleRead;
  double wideOpen;
  double start;
  double end;
};

class ThrottlePullTest : public testing::TestWithParam<Case> {
 protected:
  // 20 exchanges a second for 16 s; every other one read the throttle
  // beside engine speed, as the channels' schedule alternates.
  void Record(bool throttleRead, double wideOpen = 100) {
    for (int i = 0; i < 320; ++i) {
      const float time = static_cast<float>(i) * 0.05f;
      store.samples[static_cast<std::size_t>(i)] = {time, static_cast<float>(Rpm(time))};
      ChannelStore::Row& row = channels->rows[static_cast<std::size_t>(i)];
      row.Time = time;
      row.values.engineSpeed = static_cast<int>(Rpm(time));
      if (throttleRead && i % 2 == 0) row.values.throttle = Throttle(time, wideOpen);
    }
    store.sampleCount = 320;
    channels->rowCount = 320;
    chart.DrawRunChart(700);
  }

  SampleStore store;
  std::unique_ptr<ChannelStore> channels = std::make_unique<ChannelStore>();
  FakeSelectionFrame frame;
  FakeSessionView view;
  FakeSessionLog log;
  CountingCanvas canvas;
  RunChart chart{canvas, store};
  SelectedInterval interval;
  IntervalSelection selection{frame, view, chart, interval, ','};
  PullOffer offer{store, *channels, selection, log, ','};
};

TEST_P(ThrottlePullTest, OffersTheWideOpenSpanWhereTheThrottleWasRead) {
  Record(GetParam().throttleRead, GetParam().wideOpen);
  offer.Offer();
  EXPECT_NEAR(interval.selStart, GetParam().start, 0.2);
  EXPECT_NEAR(interval.selEnd, GetParam().end, 0.2);
  EXPECT_TRUE(view.exportAllowed);
}

// The curves of the run lie on the pull the window offered: found the same
// way, with the run's throttle.
TEST_P(ThrottlePullTest, TheCurvesAlignTheRunOnThePullOffered) {
  Record(GetParam().throttleRead, GetParam().wideOpen);
  offer.Offer();
  const std::span<const TRpmSample> samples(store.samples.data(), 320);
  const std::span<const ChannelStore::Row> rows(channels->rows.data(), 320);
  const PullCurves curves = CurvesOf("run", samples, std::nullopt, rows);
  ASSERT_TRUE(curves.pullFound);
  ASSERT_FALSE(curves.speed.empty());
  EXPECT_NEAR(curves.speed.front().seconds, -1.0, 0.06);
  // Each point's time counts from the offered interval's start.
  const double origin = interval.selStart;
  for (const SpeedPoint& p : curves.speed) {
    EXPECT_NEAR(p.rpm, Rpm(p.seconds + origin), 1.0) << p.seconds;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ThrottlePullTest,
                         testing::Values(Case{"ThrottleRead", true, 100, 10.0, 13.0},
                                         Case{"WideOpenReads85", true, 85, 10.0, 13.0},
                                         Case{"EngineSpeedAlone", false, 100, 1.0, 9.0}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
