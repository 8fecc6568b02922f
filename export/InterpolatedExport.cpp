#include "export/InterpolatedExport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/FormatFloatGeneral.h"

namespace {

// Seconds from a to b, as the direct export counts them.
double Since(const TRpmSample& a, const TRpmSample& b) {
  return static_cast<double>(b.Time) - static_cast<double>(a.Time);
}

// How far a span between two of the times, in milliseconds, may lie from
// what was recorded: the float spacing of the largest time.
double ResolutionMs(const std::vector<TRpmSample>& samples) {
  float largest = 0;
  for (const TRpmSample& s : samples) largest = std::max(largest, std::fabs(s.Time));
  return (static_cast<double>(std::nextafter(largest, std::numeric_limits<float>::infinity())) -
          largest) *
         1000;
}

}  // namespace

InterpolatedExport::InterpolatedExport(std::vector<TRpmSample> samples)
    : samples_(std::move(samples)),
      resolutionMs_(ResolutionMs(samples_)),
      stepMs_(samples_.size() < 2 ? 0 : MedianSpacingMs()) {}

// The median rounded to the millisecond, a half away from zero: a median
// within the times' resolution of a half counts as one.
int InterpolatedExport::MedianSpacingMs() const {
  std::vector<double> spacings;
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    spacings.push_back(Since(samples_[i - 1], samples_[i]));
  }
  std::sort(spacings.begin(), spacings.end());
  const std::size_t middle = spacings.size() / 2;
  const double median =
      spacings.size() % 2 == 1 ? spacings[middle] : (spacings[middle - 1] + spacings[middle]) / 2;
  return std::max(1, static_cast<int>(std::floor(median * 1000 + 0.5 + resolutionMs_)));
}

double InterpolatedExport::RpmAt(double seconds, std::size_t& from) const {
  const TRpmSample& first = samples_.front();
  while (from + 2 < samples_.size() && Since(first, samples_[from + 1]) < seconds) ++from;
  const TRpmSample& a = samples_[from];
  const TRpmSample& b = samples_[from + 1];
  const double span = Since(a, b);
  // Clamped: the last grid time may lie a float rounding beyond b. Two
  // samples at one time (only ever at the start) give the earlier.
  const double fraction = span > 0 ? std::clamp((seconds - Since(first, a)) / span, 0.0, 1.0) : 0.0;
  return a.Rpm + fraction * (static_cast<double>(b.Rpm) - a.Rpm);
}

std::string InterpolatedExport::Text(char decimalSeparator) const {
  std::string text;
  if (samples_.size() < 2) return text;
  const double spanMs = Since(samples_.front(), samples_.back()) * 1000;
  std::size_t from = 0;
  // A grid time is kept while it is not past the last sample by more than
  // the times' resolution: a last sample on the grid keeps its line.
  for (long k = 0;; ++k) {
    if (static_cast<double>(k * stepMs_) > spanMs + resolutionMs_) break;
    const double seconds = static_cast<double>(k * stepMs_) / 1000;
    text += FormatFloatGeneral(seconds, decimalSeparator) + ";" +
            FormatFloatGeneral(std::round(RpmAt(seconds, from)), decimalSeparator) + "\r\n";
  }
  return text;
}
