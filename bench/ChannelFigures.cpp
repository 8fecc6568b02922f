#include "bench/ChannelFigures.h"

#include <cstddef>

namespace {

std::array<bool, ChannelFigures::kChannels> Carried(const ChannelValues& v) {
  return {v.vehicleSpeed.has_value(), v.throttle.has_value(), v.intakeAir.has_value(),
          v.baro.has_value(), v.coolant.has_value()};
}

}  // namespace

ChannelFigures ChannelFigures::Of(const SampleStore& samples, const ChannelStore& channels,
                                  double fromSeconds) {
  ChannelFigures f;
  int firstKept = 0;
  while (firstKept < samples.sampleCount &&
         samples.samples[static_cast<std::size_t>(firstKept)].Time < fromSeconds) {
    ++firstKept;
  }
  if (samples.sampleCount - firstKept < 2) return f;
  const float first = samples.samples[static_cast<std::size_t>(firstKept)].Time;
  const float last = samples.samples[static_cast<std::size_t>(samples.sampleCount - 1)].Time;
  f.seconds = last - first;
  f.rpmIntervals = samples.sampleCount - 1 - firstKept;
  for (int i = 0; i < channels.rowCount; ++i) {
    const ChannelStore::Row& row = channels.rows[static_cast<std::size_t>(i)];
    if (row.Time < first || row.Time > last) continue;
    const auto carried = Carried(row.values);
    for (std::size_t c = 0; c < kChannels; ++c) f.values[c] += carried[c] ? 1 : 0;
  }
  return f;
}

double ChannelFigures::RatioToRpm(Channel c) const {
  return rpmIntervals > 0 ? static_cast<double>(values[c]) / rpmIntervals : 0.0;
}

void ChannelFigures::Add(const ChannelFigures& round) {
  seconds += round.seconds;
  rpmIntervals += round.rpmIntervals;
  for (std::size_t c = 0; c < kChannels; ++c) values[c] += round.values[c];
}
