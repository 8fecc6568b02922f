#include "analysis/RoadLoad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/ThreeEquations.h"

namespace {

constexpr double kIdleBelowRpm = 1200.0;
constexpr double kShortestSeconds = 5.0;
constexpr double kLeastFallKmh = 3.0;  // a car idling in gear holds its speed
constexpr int kFewestReadings = 10;
constexpr double kRisingKmh = 2.0;  // more than the readings' step: the car accelerates

struct SpeedReading {
  double time = 0.0;
  double mps = 0.0;
};

// The engine speed of the last sample at or before that time (the first before any).
double RpmAt(std::span<const TRpmSample> samples, double time) {
  if (samples.empty()) return 0.0;
  const auto after = std::upper_bound(samples.begin(), samples.end(), time,
                                      [](double t, const TRpmSample& s) { return t < s.Time; });
  return after == samples.begin() ? samples.front().Rpm : (after - 1)->Rpm;
}

// The longest run of speed readings taken while the engine idles and the
// speed does not rise.
std::vector<SpeedReading> LongestIdleStretch(std::span<const TRpmSample> samples,
                                             std::span<const ChannelStore::Row> channels) {
  std::vector<SpeedReading> best, current;
  const auto close = [&] {
    const bool falls =
        current.size() >= 2 && (current.front().mps - current.back().mps) * 3.6 >= kLeastFallKmh;
    const double seconds = current.empty() ? 0.0 : current.back().time - current.front().time;
    const double bestSeconds = best.empty() ? 0.0 : best.back().time - best.front().time;
    if (falls && seconds > bestSeconds) best = current;
    current.clear();
  };
  for (const ChannelStore::Row& row : channels) {
    if (!row.values.vehicleSpeed) continue;
    if (RpmAt(samples, row.Time) >= kIdleBelowRpm || *row.values.vehicleSpeed <= 0) {
      close();
      continue;
    }
    const double mps = *row.values.vehicleSpeed / 3.6;
    if (!current.empty() && (mps - current.back().mps) * 3.6 >= kRisingKmh) close();
    current.push_back({row.Time, mps});
  }
  close();
  return best;
}

}  // namespace

// m·dv/dt = −(F0 + F2·v²) taken in its integral form, which needs no
// derivative of the whole-km/h readings: m·v(t) = m·v0 − F0·t − F2·∫v²dt,
// linear in v0, F0 and F2, fitted by least squares; ∫v²dt by trapezoids.
std::optional<RoadLoad> CoastDownLoad(std::span<const TRpmSample> samples,
                                      std::span<const ChannelStore::Row> channels,
                                      double effectiveMassKg) {
  const std::vector<SpeedReading> coast = LongestIdleStretch(samples, channels);
  if (coast.size() < kFewestReadings) return std::nullopt;
  const double seconds = coast.back().time - coast.front().time;
  if (seconds < kShortestSeconds) return std::nullopt;
  ThreeEquations normal{};
  double integral = 0.0;
  for (std::size_t i = 0; i < coast.size(); ++i) {
    if (i > 0) {
      const SpeedReading& a = coast[i - 1];
      const SpeedReading& b = coast[i];
      integral += (b.time - a.time) * (a.mps * a.mps + b.mps * b.mps) / 2.0;
    }
    const std::array<double, 3> x = {1.0, -(coast[i].time - coast.front().time) / effectiveMassKg,
                                     -integral / effectiveMassKg};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) normal[r][c] += x[r] * x[c];
      normal[r][3] += x[r] * coast[i].mps;
    }
  }
  const std::optional<std::array<double, 3>> fitted = Solve(normal);
  if (!fitted) return std::nullopt;
  return RoadLoad{.f0N = (*fitted)[1],
                  .f2NPerMps2 = (*fitted)[2],
                  .fromKmh = coast.front().mps * 3.6,
                  .toKmh = coast.back().mps * 3.6,
                  .seconds = seconds};
}
