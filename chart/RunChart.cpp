#include "chart/RunChart.h"

#include <string>

#include "common/TRpmSample.h"

namespace {

// Pixel coordinates are truncated toward zero.
int Trunc(double v) {
  return static_cast<int>(v);
}

struct Pixel {
  int x;
  int y;
};

Pixel SamplePixel(const TRpmSample& s, int axisY, float rpmScale, float timeScale) {
  return {Trunc(static_cast<double>(timeScale) * s.Time + RunChart::chartLeftMargin),
          Trunc(axisY - static_cast<double>(rpmScale) * s.Rpm)};
}

}  // namespace

RunChart::RunChart(Canvas& canvas, const SampleStore& store) : canvas_(canvas), store_(store) {}

void RunChart::DrawEmptyChart(int gaugeMax) {
  const float rpmScale = RpmScale(gaugeMax);
  DrawAxes();
  DrawSpeedTicks(gaugeMax, rpmScale);
  const double plotWidth = canvas_.Width() - chartLeftMargin;
  DrawTimeTicks(emptyChartSeconds, static_cast<float>(plotWidth / emptyChartSeconds));
}

void RunChart::DrawRunChart(int gaugeMax) {
  const float rpmScale = RpmScale(gaugeMax);
  canvas_.Rectangle(-1, -1, canvas_.Width() + 1, canvas_.Height() + 1);
  DrawAxes();
  DrawSpeedTicks(gaugeMax, rpmScale);
  const TimeScale scale = RunTimeScale();
  DrawTimeTicks(scale.runSeconds, scale.timeScale);
  DrawCurve(rpmScale, scale.timeScale);
}

TimeScale RunChart::RunTimeScale() const {
  const int count = store_.sampleCount;
  const double lastTime = count > 0 ? store_.samples[count - 1].Time : 0.0;
  const int runSeconds = Trunc(lastTime + 1);
  const double plotWidth = canvas_.Width() - chartLeftMargin;
  return {runSeconds, static_cast<float>(plotWidth / runSeconds)};
}

float RunChart::RpmScale(int gaugeMax) const {
  return static_cast<float>(static_cast<double>(AxisY()) / (gaugeMax * 10.0));
}

void RunChart::DrawAxes() {
  canvas_.MoveTo(chartLeftMargin, 0);
  canvas_.LineTo(chartLeftMargin, AxisY());
  canvas_.LineTo(canvas_.Width(), AxisY());
}

void RunChart::DrawSpeedTicks(int gaugeMax, float rpmScale) {
  for (int i = 1; i < gaugeMax / 100; ++i) {
    const int rpm = i * speedTickStep;
    const double y = AxisY() - rpm * static_cast<double>(rpmScale);
    canvas_.MoveTo(chartLeftMargin - 3, Trunc(y));
    canvas_.LineTo(chartLeftMargin, Trunc(y));
    canvas_.TextOut(1, Trunc(y - 7), std::to_string(rpm));
  }
}

void RunChart::DrawTimeTicks(int seconds, float secondScale) {
  for (int n = 0; n < seconds; ++n) {
    const double x = n * static_cast<double>(secondScale);
    canvas_.MoveTo(Trunc(x + chartLeftMargin), AxisY());
    canvas_.LineTo(Trunc(x + chartLeftMargin), AxisY() + 3);
    canvas_.TextOut(Trunc(x + (chartLeftMargin - 3)), AxisY() + 5, std::to_string(n));
  }
}

void RunChart::DrawCurve(float rpmScale, float timeScale) {
  canvas_.SetPenColor(PenColor::Red);
  const Pixel start = SamplePixel(store_.samples[0], AxisY(), rpmScale, timeScale);
  canvas_.MoveTo(start.x, start.y);
  for (int i = 0; i < store_.sampleCount; ++i) {
    const Pixel p = SamplePixel(store_.samples[i], AxisY(), rpmScale, timeScale);
    canvas_.LineTo(p.x, p.y);
  }
  canvas_.SetPenColor(PenColor::Black);
}
