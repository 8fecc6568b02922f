#pragma once

// One recorded sample: seconds since the capture start and engine speed.
struct TRpmSample {
  float Time = 0.0f;
  float Rpm = 0.0f;
};
