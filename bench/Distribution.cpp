#include "bench/Distribution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void Distribution::Add(const Distribution& other) {
  values_.insert(values_.end(), other.values_.begin(), other.values_.end());
}

double Distribution::Percentile(double p) const {
  if (values_.empty()) return 0.0;
  std::vector<double> sorted = values_;
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double Distribution::Mean() const {
  if (values_.empty()) return 0.0;
  return std::accumulate(values_.begin(), values_.end(), 0.0) / static_cast<double>(values_.size());
}
