#include "bench/FloorComparison.h"

FloorComparison::FloorComparison(const LinkFigures& program, const LinkFigures& bare)
    : rateRatio_(bare.answersPerSecond > 0 ? program.answersPerSecond / bare.answersPerSecond
                                           : 0.0),
      addedP50Us_(program.turnaroundUs.Percentile(0.5) - bare.turnaroundUs.Percentile(0.5)),
      addedP99Us_(program.turnaroundUs.Percentile(0.99) - bare.turnaroundUs.Percentile(0.99)),
      stampLimitUs_(bare.turnaroundUs.Percentile(0.99) + kStampP99AddedUs),
      stampP99Us_(program.stampErrorWrittenUs.Percentile(0.99)),
      timed_(program.turnaroundUs.Count() > 0 && bare.turnaroundUs.Count() > 0 &&
             program.stampErrorWrittenUs.Count() > 0) {}

bool FloorComparison::RateMet() const {
  return rateRatio_ >= kRateRatio;
}

// A run without turnarounds met none of the time targets.
bool FloorComparison::TurnaroundP50Met() const {
  return timed_ && addedP50Us_ <= kTurnaroundP50AddedUs;
}

bool FloorComparison::TurnaroundP99Met() const {
  return timed_ && addedP99Us_ <= kTurnaroundP99AddedUs;
}

bool FloorComparison::StampMet() const {
  return timed_ && stampP99Us_ <= stampLimitUs_;
}
