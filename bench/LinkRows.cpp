#include "bench/LinkRows.h"

using N = ResultTable;

void LinkRows::Add(ResultTable& table, const std::string& run, const LinkFigures& f) {
  AddRate(table, run, f);
  AddTimes(table, run, f);
}

void LinkRows::AddRate(ResultTable& table, const std::string& run, const LinkFigures& f) {
  table.Checked(run, "answers recorded, of them wrong or lost",
                std::to_string(f.samples) + ", " + std::to_string(f.wrongSamples), "0 wrong",
                f.wrongSamples == 0);
  table.Info(run, "answers per second", N::Number(f.answersPerSecond, 2));
  table.Info(run, "link limit per second (1e6 / exchange µs)", N::Number(f.limitPerSecond, 2));
  const std::string ratio = N::Number(f.Ratio(), 3);
  if (f.profile == "link") {
    table.Checked(run, "ratio to the limit", ratio, "≥ 0.98", f.Ratio() >= kRatioTarget);
  } else {
    table.Info(run, "ratio to the limit", ratio);
  }
  // The simulator writes each prompt a little after it is due (see below);
  // the program cannot win that time back.
  const double withLag = 1e6 / (1e6 / f.limitPerSecond + f.simulatorLagUs.Median());
  table.Info(run, "  ratio to the limit plus the simulator's median lag",
             N::Number(f.answersPerSecond / withLag, 3));
}

void LinkRows::AddTimes(ResultTable& table, const std::string& run, const LinkFigures& f) {
  table.Checked(run, "turnaround p50/p99/max, ms", N::Spread(f.turnaroundUs), "p99 ≤ 0.5",
                f.turnaroundUs.Count() > 0 && f.turnaroundUs.Percentile(0.99) <= kTurnaroundP99Us);
  table.Checked(run, "time-stamp error p50/p99/max, ms", N::Spread(f.stampErrorUs), "p99 ≤ 1",
                f.stampErrorUs.Count() > 0 && f.stampErrorUs.Percentile(0.99) <= kStampErrorP99Us);
  table.Info(run, "  same, against the prompt's write, ms", N::Spread(f.stampErrorWrittenUs));
  table.Info(run, "  simulator's lag writing the prompt, ms", N::Spread(f.simulatorLagUs));
  table.Info(run, "  clock mapping uncertainty, ms", "± " + N::Number(f.clockUncertaintyUs / 1000.0, 3));
}
