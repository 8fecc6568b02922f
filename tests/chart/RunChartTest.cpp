#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "chart/RunChart.h"

namespace {

using Calls = std::vector<std::string>;

struct SpeedTick {
  int y;
  int labelY;
  const char* label;
};

const std::vector<SpeedTick> kStartUpSpeedTicks = {{132, 125, "1000"}, {110, 103, "2000"},
                                                   {88, 81, "3000"},   {66, 59, "4000"},
                                                   {44, 37, "5000"},   {22, 15, "6000"}};

const std::vector<int> kEmptyChartTickX = {30,  47,  64,  82,  99,  116, 134, 151, 168, 186,
                                           203, 221, 238, 255, 273, 290, 307, 325, 342, 359,
                                           377, 394, 412, 429, 446, 464, 481, 498, 516, 533};

const std::vector<int> kTenSecondTickX = {30, 82, 134, 186, 238, 290, 342, 394, 446, 498};

Calls Axes() {
  return {RecordingCanvas::Move(30, 0), RecordingCanvas::Line(30, 155),
          RecordingCanvas::Line(551, 155)};
}

Calls SpeedTicks(const std::vector<SpeedTick>& ticks) {
  Calls calls;
  for (const SpeedTick& t : ticks) {
    calls.push_back(RecordingCanvas::Move(27, t.y));
    calls.push_back(RecordingCanvas::Line(30, t.y));
    calls.push_back(RecordingCanvas::Text(1, t.labelY, t.label));
  }
  return calls;
}

Calls TimeTicks(const std::vector<int>& xs) {
  Calls calls;
  for (std::size_t n = 0; n < xs.size(); ++n) {
    calls.push_back(RecordingCanvas::Move(xs[n], 155));
    calls.push_back(RecordingCanvas::Line(xs[n], 158));
    calls.push_back(RecordingCanvas::Text(xs[n] - 3, 160, std::to_string(n)));
  }
  return calls;
}

Calls Joined(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class RunChartTest : public ::testing::Test {
 protected:
  void AddSample(float time, float rpm) { store.samples[store.sampleCount++] = {time, rpm}; }

  // The labels under the time axis, in drawing order.
  Calls TimeLabels() const {
    Calls labels;
    for (const std::string& c : canvas.calls) {
      if (c.starts_with("TextOut ") && c.find(" 160 ") != std::string::npos) labels.push_back(c);
    }
    return labels;
  }

  RecordingCanvas canvas{551, 175};
  SampleStore store;
  RunChart chart{canvas, store};
};

TEST_F(RunChartTest, EmptyChartAtStartUpDrawsAxesAndThirtySecondTicksWithoutClearing) {
  chart.DrawEmptyChart(700);
  EXPECT_EQ(canvas.calls,
            Joined({Axes(), SpeedTicks(kStartUpSpeedTicks), TimeTicks(kEmptyChartTickX)}));
}

TEST_F(RunChartTest, SpeedTicksFollowTheGaugeMaximum) {
  chart.DrawEmptyChart(800);
  const Calls expected = Joined({Axes(), SpeedTicks({{135, 128, "1000"},
                                                     {116, 109, "2000"},
                                                     {96, 89, "3000"},
                                                     {77, 70, "4000"},
                                                     {58, 51, "5000"},
                                                     {38, 31, "6000"},
                                                     {19, 12, "7000"}})});
  ASSERT_GE(canvas.calls.size(), expected.size());
  EXPECT_EQ(Calls(canvas.calls.begin(), canvas.calls.begin() + expected.size()), expected);
  EXPECT_EQ(canvas.calls[expected.size()], RecordingCanvas::Move(30, 155));  // time ticks next
}

TEST_F(RunChartTest, RunChartClearsDrawsTheRunSecondsAndTheRedCurve) {
  AddSample(0.0f, 800);
  AddSample(5.0f, 3000);
  AddSample(9.5f, 6500);
  chart.DrawRunChart(700);
  const Calls curve = {"Pen Red",
                       RecordingCanvas::Move(30, 137),
                       RecordingCanvas::Line(30, 137),
                       RecordingCanvas::Line(290, 88),
                       RecordingCanvas::Line(524, 11),
                       "Pen Black"};
  EXPECT_EQ(canvas.calls, Joined({{"Rectangle -1 -1 552 176"},
                                  Axes(),
                                  SpeedTicks(kStartUpSpeedTicks),
                                  TimeTicks(kTenSecondTickX),
                                  curve}));
}

TEST_F(RunChartTest, RunEndingOnAWholeSecondGetsOneMoreTick) {
  AddSample(0.0f, 800);
  AddSample(10.0f, 6000);
  chart.DrawRunChart(700);
  const Calls labels = TimeLabels();
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(labels.back(), RecordingCanvas::Text(500, 160, "10"));
}

TEST_F(RunChartTest, EmptyStoreDrawsOneTickAndNoCurve) {
  chart.DrawRunChart(700);
  const Calls expected = Joined({{"Rectangle -1 -1 552 176"},
                                 Axes(),
                                 SpeedTicks(kStartUpSpeedTicks),
                                 TimeTicks({30}),
                                 {"Pen Red"}});
  ASSERT_GE(canvas.calls.size(), expected.size());
  EXPECT_EQ(Calls(canvas.calls.begin(), canvas.calls.begin() + expected.size()), expected);
  for (auto c = canvas.calls.begin() + expected.size(); c != canvas.calls.end(); ++c) {
    EXPECT_FALSE(c->starts_with("LineTo")) << *c;
  }
  EXPECT_EQ(canvas.calls.back(), "Pen Black");
}

TEST_F(RunChartTest, RunTimeScaleFitsTheLastSampleIntoTheWidth) {
  struct Case {
    std::vector<float> times;
    int runSeconds;
    float timeScale;
  };
  const Case cases[] = {
      {{0.0f, 0.4f}, 1, 521.0f},
      {{0.0f, 4.0f, 9.5f}, 10, 52.099998474121094f},
      {{0.0f, 10.0f}, 11, 521.0f / 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runSeconds);
    store.sampleCount = 0;
    for (float t : c.times) AddSample(t, 1000);
    const TimeScale scale = chart.RunTimeScale();
    EXPECT_EQ(scale.runSeconds, c.runSeconds);
    EXPECT_EQ(scale.timeScale, c.timeScale);
  }
}

TEST_F(RunChartTest, RunTimeScaleOfAnEmptyStoreIgnoresStaleRecords) {
  store.samples[0] = {5.0f, 3000};
  const TimeScale scale = chart.RunTimeScale();
  EXPECT_EQ(scale.runSeconds, 1);
  EXPECT_EQ(scale.timeScale, 521.0f);
}

}  // namespace
