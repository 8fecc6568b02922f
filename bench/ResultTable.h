#pragma once

#include <string>
#include <vector>

#include "bench/Distribution.h"

// The one table the benchmark prints: a measured figure per row and, where
// there is one, its target and whether it was met.
class ResultTable {
 public:
  // A figure without a target.
  void Info(const std::string& run, const std::string& figure, const std::string& measured);
  void Checked(const std::string& run, const std::string& figure, const std::string& measured,
               const std::string& target, bool met);
  void Print() const;

  static std::string Number(double value, int decimals);
  // p50 / p99 / max of microsecond values, in milliseconds.
  static std::string Spread(const Distribution& us);

 private:
  struct Row {
    std::string run;
    std::string figure;
    std::string measured;
    std::string target;
    std::string verdict;
  };
  std::vector<Row> rows_;
};
