#include "bench/EngineFirstRows.h"

using N = ResultTable;

namespace {

double Ratio(const ChannelFigures& on, const ChannelFigures& off) {
  return off.RpmPerSecond() > 0 ? on.RpmPerSecond() / off.RpmPerSecond() : 0.0;
}

}  // namespace

void EngineFirstRows::Rates(const std::string& run, const ChannelRun::Runs& runs) {
  table_.Info(run, "rpm answers per second, Régime seul / channels on",
              N::Number(runs.off.RpmPerSecond(), 2) + " / " + N::Number(runs.on.RpmPerSecond(), 2));
}

void EngineFirstRows::AddLying(const std::string& run, const ChannelRun::Runs& runs) {
  Rates(run, runs);
  table_.Info(run, "channels dropped after, s (longest round)",
              N::Number(runs.droppedAfterSeconds, 2));
  const double ratio = Ratio(runs.onOnceDropped, runs.off);
  table_.Checked(run, "  ratio once dropped, to Régime seul", N::Number(ratio, 3),
                 "≥ " + N::Number(kLyingRatio, 2), ratio >= kLyingRatio);
  table_.Info(run, "  ratio over the whole capture", N::Number(Ratio(runs.on, runs.off), 3));
}

void EngineFirstRows::AddSplit(const std::string& run, const ChannelRun::Runs& runs) {
  Rates(run, runs);
  const double ratio = Ratio(runs.on, runs.off);
  table_.Checked(run, "  ratio to Régime seul", N::Number(ratio, 3),
                 "≥ " + N::Number(kSplitRatio, 2), ratio >= kSplitRatio);
  const double speeds = runs.on.PerSecond(ChannelFigures::kSpeed);
  table_.Checked(run, "vehicle speed values per second", N::Number(speeds, 2),
                 "≥ " + N::Number(kSplitSpeedPerSecond, 0), speeds >= kSplitSpeedPerSecond);
  table_.Info(run, "throttle values per second",
              N::Number(runs.on.PerSecond(ChannelFigures::kThrottle), 2));
}
