#include "analysis/PullCurves.h"

#include <algorithm>

#include "analysis/RunPull.h"

namespace {

// The speed curve shows a second before and after the pull, to see it begin and end.
constexpr double kMarginSeconds = 1.0;

}  // namespace

PullCurves CurvesOf(std::string name, std::span<const TRpmSample> samples,
                    std::optional<FoundPull> pull, std::span<const ChannelStore::Row> channels) {
  PullCurves curves;
  curves.name = std::move(name);
  if (samples.empty()) return curves;
  if (!pull) pull = FindRunPull(samples, channels);
  double origin = samples.front().Time;
  double from = origin;
  double to = samples.back().Time;
  if (pull && pull->first <= pull->last && pull->last < static_cast<int>(samples.size())) {
    curves.pullFound = true;
    origin = samples[static_cast<std::size_t>(pull->first)].Time;
    from = origin - kMarginSeconds;
    to = samples[static_cast<std::size_t>(pull->last)].Time + kMarginSeconds;
    curves.torque =
        RelativeTorque(samples.subspan(static_cast<std::size_t>(pull->first),
                                       static_cast<std::size_t>(pull->last - pull->first + 1)));
  }
  for (const TRpmSample& s : samples) {
    if (s.Time >= from && s.Time <= to) curves.speed.push_back({s.Time - origin, s.Rpm});
  }
  for (const ChannelStore::Row& row : channels) {
    if (row.Time < from || row.Time > to) continue;
    const double seconds = row.Time - origin;
    if (row.values.throttle) curves.throttle.push_back({seconds, *row.values.throttle});
    if (row.values.vehicleSpeed) {
      curves.vehicleSpeed.push_back({seconds, static_cast<double>(*row.values.vehicleSpeed)});
    }
  }
  return curves;
}

std::optional<FoundPull> SpanBetween(std::span<const TRpmSample> samples, double from, double to) {
  std::optional<FoundPull> span;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].Time < from || samples[i].Time > to) continue;
    if (!span) span = FoundPull{static_cast<int>(i), static_cast<int>(i)};
    span->last = static_cast<int>(i);
  }
  if (span && span->first == span->last) return std::nullopt;
  return span;
}
