#include "analysis/LocalFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "analysis/ThreeEquations.h"

namespace {

// The parabola through samples [first, last], with time counted from `at`.
SmoothedSpeed FitAt(std::span<const TRpmSample> samples, std::size_t first, std::size_t last,
                    std::size_t at) {
  std::array<double, 5> powers{};   // sums of x^0 .. x^4
  std::array<double, 3> moments{};  // sums of y x^0 .. y x^2
  const double origin = samples[at].Time;
  for (std::size_t j = first; j <= last; ++j) {
    const double x = samples[j].Time - origin;
    const double y = samples[j].Rpm;
    double p = 1.0;
    for (int k = 0; k < 5; ++k) {
      powers[k] += p;
      if (k < 3) moments[k] += y * p;
      p *= x;
    }
  }
  ThreeEquations m{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[r][c] = powers[r + c];
    m[r][3] = moments[r];
  }
  // y = a + b x + c x²: a the smoothed speed, b its slope; a singular
  // system leaves the sample as it is.
  const std::optional<std::array<double, 3>> abc = Solve(m);
  if (!abc) return {samples[at].Rpm, 0.0};
  return {(*abc)[0], (*abc)[1]};
}

}  // namespace

std::vector<SmoothedSpeed> FitLocally(std::span<const TRpmSample> samples, int halfWindow) {
  std::vector<SmoothedSpeed> fits;
  fits.reserve(samples.size());
  const std::size_t n = samples.size();
  if (n < 3) {
    for (const TRpmSample& s : samples) fits.push_back({s.Rpm, 0.0});
    return fits;
  }
  const std::size_t width = std::min(n, 2 * static_cast<std::size_t>(halfWindow) + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t centred = i >= width / 2 ? i - width / 2 : 0;
    const std::size_t first = std::min(centred, n - width);
    fits.push_back(FitAt(samples, first, first + width - 1, i));
  }
  return fits;
}
