#pragma once

// The time axis of a run chart: whole seconds shown and pixels per second.
struct TimeScale {
  int runSeconds;
  float timeScale;
};
