#include "analysis/PullFinder.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "analysis/LocalFit.h"
#include "analysis/SmoothingWindow.h"

namespace {

constexpr double kRisingRpmPerSecond = 100.0;
// Wide open: this share of the run's highest throttle reading, which must
// itself reach kLeastFullLoadPercent.
constexpr float kWideOpenShare = 0.9f;
constexpr float kLeastFullLoadPercent = 70.0f;
constexpr double kShortestSeconds = 1.0;
constexpr double kSmallestRiseRpm = 1500.0;
// Fewer samples than the narrowest fit window say too little of a pull.
constexpr int kFewestSamples = 7;

// For each sample, whether the throttle was wide open then: the last reading
// at or before it holds; none yet is closed. No channel: always open.
std::vector<bool> WideOpen(std::span<const TRpmSample> samples,
                           std::span<const ThrottleSample> throttle) {
  std::vector<bool> wide(samples.size(), throttle.empty());
  if (throttle.empty()) return wide;
  const std::optional<float> wideOpen = WideOpenPercent(throttle);
  if (!wideOpen) return wide;
  std::size_t next = 0;
  bool open = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (; next < throttle.size() && throttle[next].Time <= samples[i].Time; ++next) {
      open = throttle[next].Percent >= *wideOpen;
    }
    wide[i] = open;
  }
  return wide;
}

// The sample of the highest engine speed among [from, from + reach] that
// still belong to the pull.
int HighestAfter(std::span<const TRpmSample> samples, int from, int reach,
                 const std::function<bool(int)>& inPull) {
  int best = from;
  const int end = std::min(static_cast<int>(samples.size()) - 1, from + reach);
  for (int i = from + 1; i <= end && inPull(i); ++i) {
    if (samples[i].Rpm > samples[best].Rpm) best = i;
  }
  return best;
}

bool LongEnough(std::span<const TRpmSample> samples, const FoundPull& pull) {
  const TRpmSample& a = samples[pull.first];
  const TRpmSample& b = samples[pull.last];
  return pull.last - pull.first + 1 >= kFewestSamples && b.Time - a.Time >= kShortestSeconds &&
         b.Rpm - a.Rpm >= kSmallestRiseRpm;
}

}  // namespace

// The least throttle reading taken as wide open in this run; none when the
// throttle never came near full load.
std::optional<float> WideOpenPercent(std::span<const ThrottleSample> throttle) {
  float highest = 0.0f;
  for (const ThrottleSample& reading : throttle) highest = std::max(highest, reading.Percent);
  if (highest < kLeastFullLoadPercent) return std::nullopt;
  return kWideOpenShare * highest;
}

std::optional<FoundPull> FindPull(std::span<const TRpmSample> samples,
                                  std::span<const ThrottleSample> throttle) {
  const int n = static_cast<int>(samples.size());
  const int half = SmoothingHalfWindow(samples);
  const std::vector<SmoothedSpeed> fits = FitLocally(samples, half);
  const std::vector<bool> wide = WideOpen(samples, throttle);
  const double rising = throttle.empty() ? kRisingRpmPerSecond : 0.0;
  const auto inPull = [&](int i) { return wide[i] && fits[i].rpmPerSecond > rising; };
  const auto open = [&](int i) { return static_cast<bool>(wide[i]); };

  std::optional<FoundPull> best;
  for (int i = 0; i < n;) {
    if (!inPull(i)) {
      ++i;
      continue;
    }
    FoundPull pull{i, i};
    while (pull.last + 1 < n && inPull(pull.last + 1)) ++pull.last;
    i = pull.last + 1;
    pull.last = HighestAfter(samples, pull.last, half, open);
    if (!LongEnough(samples, pull)) continue;
    const auto seconds = [&](const FoundPull& p) {
      return samples[p.last].Time - samples[p.first].Time;
    };
    if (!best || seconds(pull) > seconds(*best)) best = pull;
  }
  return best;
}
