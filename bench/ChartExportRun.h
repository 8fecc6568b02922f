#pragma once

#include <cstdint>
#include <string>

#include "bench/ChartFigures.h"

// Fills the store of the logic to the last record with engine-speed answers
// a given time apart (a clock of its own, so the run spans as long as a real
// one would), then times "Stopper" (the run chart, on the window's image
// canvas) and "Exporter" of the whole run to a file.
class ChartExportRun {
 public:
  explicit ChartExportRun(std::string exportPath) : exportPath_(std::move(exportPath)) {}

  ChartFigures Run(std::int64_t answerSpacingUs) const;

 private:
  static constexpr int kRepeats = 9;
  std::string exportPath_;
};
