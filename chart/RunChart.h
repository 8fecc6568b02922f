#pragma once

#include "chart/TimeScale.h"
#include "common/Canvas.h"
#include "common/SampleStore.h"

// Draws the engine-speed chart: speed axis on the left, time axis at the
// bottom, and the recorded run as a red curve.
class RunChart {
 public:
  static constexpr int chartLeftMargin = 30;
  static constexpr int chartBottomMargin = 20;
  static constexpr int emptyChartSeconds = 30;
  static constexpr int speedTickStep = 1000;

  RunChart(Canvas& canvas, const SampleStore& store);

  // gaugeMax: the engine-speed gauge maximum in units of 10 rpm.
  void DrawEmptyChart(int gaugeMax);
  void DrawRunChart(int gaugeMax);
  // The time axis fitting the store's last sample into the canvas width.
  TimeScale RunTimeScale() const;

 private:
  int AxisY() const { return canvas_.Height() - chartBottomMargin; }
  float RpmScale(int gaugeMax) const;
  void DrawAxes();
  void DrawSpeedTicks(int gaugeMax, float rpmScale);
  void DrawTimeTicks(int seconds, float secondScale);
  void DrawCurve(float rpmScale, float timeScale);

  Canvas& canvas_;
  const SampleStore& store_;
};
