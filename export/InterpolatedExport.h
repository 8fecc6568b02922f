#pragma once

#include <string>
#include <vector>

#include "common/TRpmSample.h"

// The "Interpolée" export: the samples resampled on a uniform time grid.
// The grid starts at the first sample (time 0) and goes on by a fixed step,
// the median spacing of the samples rounded to the millisecond, a half away
// from zero (at least 1 ms), up to the last sample and never past it. Each grid time takes the
// engine speed interpolated linearly between the two samples around it,
// rounded to a whole number.
class InterpolatedExport {
 public:
  // samples: in recording order, times never decreasing.
  explicit InterpolatedExport(std::vector<TRpmSample> samples);

  // The grid step in milliseconds; 0 with fewer than two samples.
  int StepMs() const { return stepMs_; }
  // "time;rpm" lines ending with CR LF; empty with fewer than two samples.
  std::string Text(char decimalSeparator) const;

 private:
  int MedianSpacingMs() const;
  // The engine speed at seconds after the first sample; from advances
  // through the samples as the grid goes on.
  double RpmAt(double seconds, std::size_t& from) const;

  std::vector<TRpmSample> samples_;
  double resolutionMs_ = 0;
  int stepMs_ = 0;
};
