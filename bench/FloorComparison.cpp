#include "bench/FloorComparison.h"

double FloorComparison::RateRatio() const {
  return bare_.answersPerSecond > 0 ? program_.answersPerSecond / bare_.answersPerSecond : 0.0;
}

double FloorComparison::TurnaroundAddedUs(double p) const {
  return program_.turnaroundUs.Percentile(p) - bare_.turnaroundUs.Percentile(p);
}

double FloorComparison::StampP99LimitUs() const {
  return bare_.turnaroundUs.Percentile(0.99) + kStampP99AddedUs;
}

bool FloorComparison::RateMet() const {
  return RateRatio() >= kRateRatio;
}

bool FloorComparison::TurnaroundP50Met() const {
  return BothTimed() && TurnaroundAddedUs(0.5) <= kTurnaroundP50AddedUs;
}

bool FloorComparison::TurnaroundP99Met() const {
  return BothTimed() && TurnaroundAddedUs(0.99) <= kTurnaroundP99AddedUs;
}

bool FloorComparison::StampMet() const {
  return BothTimed() && program_.stampErrorWrittenUs.Count() > 0 &&
         program_.stampErrorWrittenUs.Percentile(0.99) <= StampP99LimitUs();
}

// A run without turnarounds met nothing.
bool FloorComparison::BothTimed() const {
  return program_.turnaroundUs.Count() > 0 && bare_.turnaroundUs.Count() > 0;
}
