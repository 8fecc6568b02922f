#pragma once

#include <array>

#include "common/ChannelStore.h"
#include "common/SampleStore.h"

// What one capture through the window read of each channel: the engine
// speed answers, and the values of the other channels, over the time from
// the first engine-speed sample to the last.
struct ChannelFigures {
  enum Channel { kSpeed, kThrottle, kIntakeAir, kBaro, kCoolant, kChannels };

  double seconds = 0.0;  // first sample's time stamp to the last
  int rpmIntervals = 0;  // samples less one: the answers within those seconds
  std::array<int, kChannels> values{};

  // The capture's figures from fromSeconds on (the capture's start: 0);
  // rows outside the samples' span are not counted.
  static ChannelFigures Of(const SampleStore& samples, const ChannelStore& channels,
                           double fromSeconds = 0.0);

  double RpmPerSecond() const { return seconds > 0 ? rpmIntervals / seconds : 0.0; }
  double PerSecond(Channel c) const { return seconds > 0 ? values[c] / seconds : 0.0; }
  // A channel's values a second against the engine speed's.
  double RatioToRpm(Channel c) const;
  // Takes in a further round of the same row: everything over the time in all.
  void Add(const ChannelFigures& round);
};
