#include "bench/ChartExportRun.h"

#include <cstdio>
#include <stdexcept>

#include "Fakes.h"
#include "bench/Distribution.h"
#include "bench/Monotonic.h"
#include "common/SampleStore.h"
#include "core/Obd2Vantrel.h"
#include "platform/ImageCanvas.h"

namespace {

// A full-throttle pull from idle to 7000 RPM across the store, as the
// interface sends it with echo off.
std::string SpeedAnswer(int index) {
  const int rpm = 800 + 6200 * index / (SampleStore::kCapacity - 1);
  const unsigned raw = 4u * static_cast<unsigned>(rpm);
  char text[32];
  std::snprintf(text, sizeof text, "41 0C %02X %02X\r\r>", raw >> 8, raw & 0xFF);
  return text;
}

template <typename Action>
double MedianMs(int repeats, Action action) {
  Distribution ms;
  for (int i = 0; i < repeats; ++i) {
    const std::int64_t start = Monotonic::NowUs();
    action();
    ms.Add(static_cast<double>(Monotonic::NowUs() - start) / 1000.0);
  }
  return ms.Median();
}

}  // namespace

ChartFigures ChartExportRun::Run(std::int64_t answerSpacingUs) const {
  FakeSerialPort port;
  FakeSessionLog log;
  FakeSessionView view;
  FakeSelectionFrame frame;
  ImageCanvas canvas(551, 175);
  FakeClock clock;
  Obd2Vantrel logic(Obd2VantrelEnvironment{port, log, view, frame, canvas, clock, ',', {}});
  logic.ForceReady();  // a proved link
  logic.StartCapture();
  for (int i = 0; i < SampleStore::kCapacity; ++i) {
    clock.steadyUs += answerSpacingUs;
    logic.HandleAnswer(SpeedAnswer(i));
  }
  if (logic.store().sampleCount != SampleStore::kCapacity) {
    throw std::runtime_error("the store was not filled");
  }
  ChartFigures f;
  f.runSeconds = logic.store().samples[SampleStore::kCapacity - 1].Time;
  f.drawMs = MedianMs(kRepeats, [&] { logic.StopCapture(); });
  logic.ArmSelection();
  logic.ChartMouseDown(RunChart::chartLeftMargin);
  logic.ChartMouseUp(canvas.Width());
  f.exportMs = MedianMs(kRepeats, [&] { logic.Export(exportPath_); });
  return f;
}
