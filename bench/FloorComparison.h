#pragma once

#include "bench/LinkFigures.h"

// The program's figures of a polling run set against the bare client's on
// the same simulator set-up at the same moment, and the targets between
// them: the rate within 1 %, the turnaround within 0.05 ms at the median
// and 0.3 ms at p99, and a time stamp (against the prompt's write) off by no
// more at p99 than the bare turnaround's p99 plus half a millisecond.
class FloorComparison {
 public:
  static constexpr double kRateRatio = 0.99;
  static constexpr double kTurnaroundP50AddedUs = 50;
  static constexpr double kTurnaroundP99AddedUs = 300;
  static constexpr double kStampP99AddedUs = 500;

  FloorComparison(const LinkFigures& program, const LinkFigures& bare);

  double RateRatio() const { return rateRatio_; }
  // Program less bare at the median and at p99, in microseconds.
  double TurnaroundP50AddedUs() const { return addedP50Us_; }
  double TurnaroundP99AddedUs() const { return addedP99Us_; }
  // The stamp error's p99 allowed: the bare turnaround's p99 plus the margin.
  double StampP99LimitUs() const { return stampLimitUs_; }

  bool RateMet() const;
  bool TurnaroundP50Met() const;
  bool TurnaroundP99Met() const;
  bool StampMet() const;

 private:
  double rateRatio_ = 0.0;
  double addedP50Us_ = 0.0;
  double addedP99Us_ = 0.0;
  double stampLimitUs_ = 0.0;
  double stampP99Us_ = 0.0;
  bool timed_ = false;  // both runs have turnarounds and the program stamps
};
