#pragma once

#include <cstddef>
#include <vector>

// A set of measured values and their percentiles.
class Distribution {
 public:
  void Add(double value) { values_.push_back(value); }
  // Adds every value of another set.
  void Add(const Distribution& other);
  std::size_t Count() const { return values_.size(); }
  // The nearest-rank percentile, p in 0 .. 1; 0 when empty.
  double Percentile(double p) const;
  double Median() const { return Percentile(0.5); }
  double Max() const { return Percentile(1.0); }
  // 0 when empty.
  double Mean() const;

 private:
  std::vector<double> values_;
};
