#pragma once

#include <optional>
#include <span>

#include "common/TRpmSample.h"

// A throttle reading: seconds since the capture start, percent open.
struct ThrottleSample {
  float Time = 0.0f;
  float Percent = 0.0f;
};

// The full-load pull in a run: its first and last samples.
struct FoundPull {
  int first = 0;
  int last = 0;
};

// The least throttle reading taken as wide open in a run: a share of its own
// highest reading; none when the throttle never came near full load.
std::optional<float> WideOpenPercent(std::span<const ThrottleSample> throttle);

// Finds the full-load acceleration in a run. With a throttle channel: the
// longest span where the throttle is wide open (the last reading holding
// until the next) and the smoothed engine speed rises. Wide open is judged
// against the run's own highest reading, as many cars' throttle position
// never reads above 80-90 % with the pedal on the floor: at least 90 % of
// it; a run whose throttle never reads 70 % had the pedal half down at most,
// and no full-load pull.
// Without (throttle empty): the longest span where the smoothed engine speed
// rises by at least 100 rpm a second, well above an idling engine's wander
// (some tens of rpm a second) and below any pull in a gear (hundreds or
// thousands). Either way its end is moved onto the highest engine speed just
// after, where the rise stops (the fit's window rounds that corner off), and
// it must last at least 1 s and climb at least 1500 rpm: shorter or smaller
// rises are a blip of the pedal or a gear change, too little for a torque
// curve; and hold seven samples, the narrowest fit's window.
std::optional<FoundPull> FindPull(std::span<const TRpmSample> samples,
                                  std::span<const ThrottleSample> throttle = {});
