#pragma once

#include <string>

#include "bench/LinkFigures.h"
#include "bench/ResultTable.h"

// The rows of one polling run, with the targets that hold for it.
class LinkRows {
 public:
  static constexpr double kRatioTarget = 0.98;    // on the link profile
  static constexpr double kTurnaroundP99Us = 500;
  static constexpr double kStampErrorP99Us = 1000;

  static void Add(ResultTable& table, const std::string& run, const LinkFigures& f);

 private:
  static void AddRate(ResultTable& table, const std::string& run, const LinkFigures& f);
  static void AddTimes(ResultTable& table, const std::string& run, const LinkFigures& f);
};
