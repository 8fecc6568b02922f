#pragma once

// The selected interval, single-precision seconds since the capture start.
struct SelectedInterval {
  float selStart = 0.0f;
  float selEnd = 0.0f;
};
