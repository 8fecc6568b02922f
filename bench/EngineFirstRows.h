#pragma once

#include <string>

#include "bench/ChannelRun.h"
#include "bench/ResultTable.h"

// The rows of the awkward cars, each against the same car with engine speed
// alone ("Régime seul"), by turns: the lying car (its bitmap announces
// channels it never gives, NO DATA to several PIDs in one request) keeps
// kLyingRatio of the rate once its channels are dropped, said after how
// long; the split car (vehicle speed from a gearbox answering first) keeps
// kSplitRatio with vehicle speed kSplitSpeedPerSecond times a second.
class EngineFirstRows {
 public:
  static constexpr double kLyingRatio = 0.9;
  static constexpr double kSplitRatio = 0.8;
  static constexpr double kSplitSpeedPerSecond = 2.0;

  explicit EngineFirstRows(ResultTable& table) : table_(table) {}

  void AddLying(const std::string& run, const ChannelRun::Runs& runs);
  void AddSplit(const std::string& run, const ChannelRun::Runs& runs);

 private:
  void Rates(const std::string& run, const ChannelRun::Runs& runs);

  ResultTable& table_;
};
