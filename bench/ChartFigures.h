#pragma once

// Drawing and exporting a full store, in milliseconds (medians).
struct ChartFigures {
  double runSeconds = 0.0;  // the recorded span
  double drawMs = 0.0;
  double exportMs = 0.0;
};
