#pragma once

#include <QTimer>

#include "app/TForm1.h"
#include "chart/RunChart.h"
#include "platform/ImageCanvas.h"

// The window at its busiest while it lives: every 100 ms the run chart of
// what the store holds is drawn on an image of the chart's size, the chart
// image is repainted and described as after a drawing, and the "Contrôle"
// figures get new texts.
class BusyWindow {
 public:
  static constexpr int kIntervalMs = 100;

  explicit BusyWindow(TForm1& form);

 private:
  void Redraw();

  TForm1& form_;
  ImageCanvas canvas_;
  RunChart chart_;
  QTimer timer_;
  int redraws_ = 0;
};
