#include "bench/LinkRows.h"

#include <cstdio>

using N = ResultTable;

namespace {

std::string Counted(const LinkFigures& f) {
  return std::to_string(f.samples) + ", " + std::to_string(f.wrongSamples);
}

std::string SignedMs(double us) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.3f", us / 1000);
  return text;
}

// Answers per second had the simulator written each prompt when it was due:
// its own lag, the adapter's stand-in waiting for a processor, taken out of
// the exchange; what is left is the wire, the pseudo-terminal and the client.
double WithoutSimulatorLag(const LinkFigures& f) {
  if (f.answersPerSecond <= 0) return 0.0;
  return 1e6 / (1e6 / f.answersPerSecond - f.simulatorLagUs.Mean());
}

}  // namespace

void LinkRows::Add(const std::string& run, const Runs& runs) {
  AddRate(run, runs.program, runs.bare);
  AddTurnarounds(run, runs.program, runs.bare);
  AddBeside(run, runs.program, runs.beside);
  AddStamps(run, runs.program, runs.bare);
  table_.Info(run, "  clock mapping uncertainty, program / bare, ms",
              "± " + N::Number(runs.program.clockUncertaintyUs / 1000.0, 3) + " / ± " +
                  N::Number(runs.bare.clockUncertaintyUs / 1000.0, 3));
}

void LinkRows::AddRate(const std::string& run, const LinkFigures& program,
                       const LinkFigures& bare) {
  const FloorComparison floor(program, bare);
  table_.Checked(run, "answers recorded, of them wrong or lost, program / bare",
                 Counted(program) + " / " + Counted(bare), "0 wrong",
                 program.wrongSamples == 0 && bare.wrongSamples == 0);
  table_.Info(run, "answers per second, program / bare",
              N::Number(program.answersPerSecond, 2) + " / " + N::Number(bare.answersPerSecond, 2));
  table_.Checked(run, "  ratio to bare", N::Number(floor.RateRatio(), 3),
                 "≥ " + N::Number(FloorComparison::kRateRatio, 2), floor.RateMet());
  const double bareOwn = WithoutSimulatorLag(bare);
  table_.Info(run, "  same, each without the simulator's lag writing the prompt",
              N::Number(bareOwn > 0 ? WithoutSimulatorLag(program) / bareOwn : 0.0, 3));
  table_.Info(run, "  link limit per second (1e6 / exchange µs)",
              N::Number(program.limitPerSecond, 2));
  table_.Info(run, "  ratio to the limit, program / bare",
              N::Number(program.Ratio(), 3) + " / " + N::Number(bare.Ratio(), 3));
  table_.Info(
      run, "  processor time the host kept (steal), program / bare, ms a second",
      N::Number(program.StolenMsPerSecond(), 1) + " / " + N::Number(bare.StolenMsPerSecond(), 1));
}

void LinkRows::AddTurnarounds(const std::string& run, const LinkFigures& program,
                              const LinkFigures& bare) {
  const FloorComparison floor(program, bare);
  table_.Info(run, "turnaround p50/p99/max, program, ms", N::Spread(program.turnaroundUs));
  table_.Info(run, "turnaround p50/p99/max, bare, ms", N::Spread(bare.turnaroundUs));
  table_.Info(run, "  mean, program / bare, ms",
              N::Number(program.turnaroundUs.Mean() / 1000, 3) + " / " +
                  N::Number(bare.turnaroundUs.Mean() / 1000, 3));
  table_.Checked(run, "  p50 added to bare, ms", SignedMs(floor.TurnaroundP50AddedUs()),
                 "≤ +" + N::Number(FloorComparison::kTurnaroundP50AddedUs / 1000, 2),
                 floor.TurnaroundP50Met());
  table_.Checked(run, "  p99 added to bare, ms", SignedMs(floor.TurnaroundP99AddedUs()),
                 "≤ +" + N::Number(FloorComparison::kTurnaroundP99AddedUs / 1000, 2),
                 floor.TurnaroundP99Met());
}

// The bare client with a window polling beside it: the part of the
// program's figures that any client gets from the window's work on the
// same processors.
void LinkRows::AddBeside(const std::string& run, const LinkFigures& program,
                         const LinkFigures& beside) {
  table_.Info(run, "bare beside a polling window: answers per second, ratio of program to it",
              N::Number(beside.answersPerSecond, 2) + ", " +
                  N::Number(FloorComparison(program, beside).RateRatio(), 3));
  table_.Info(run, "  turnaround p50/p99/max, ms", N::Spread(beside.turnaroundUs));
  table_.Info(run, "  p50 / p99 added by the program to it, ms",
              SignedMs(FloorComparison(program, beside).TurnaroundP50AddedUs()) + " / " +
                  SignedMs(FloorComparison(program, beside).TurnaroundP99AddedUs()));
}

// Checked against when the prompt was written, as the turnaround is: the
// simulator's lag before that is not the program's.
void LinkRows::AddStamps(const std::string& run, const LinkFigures& program,
                         const LinkFigures& bare) {
  const FloorComparison floor(program, bare);
  table_.Info(run, "time-stamp error p50/p99/max, program, ms", N::Spread(program.stampErrorUs));
  table_.Checked(run, "  same, against the prompt's write", N::Spread(program.stampErrorWrittenUs),
                 "p99 ≤ " + N::Number(bare.turnaroundUs.Percentile(0.99) / 1000, 3) + "+" +
                     N::Number(FloorComparison::kStampP99AddedUs / 1000, 1),
                 floor.StampMet());
  table_.Info(run, "  bare, against the prompt's write, ms", N::Spread(bare.stampErrorWrittenUs));
  table_.Info(run, "  simulator's lag writing the prompt p50/p99/max, program, ms",
              N::Spread(program.simulatorLagUs));
  table_.Info(run, "  same, bare, ms", N::Spread(bare.simulatorLagUs));
  table_.Info(run, "  mean, program / bare, ms",
              N::Number(program.simulatorLagUs.Mean() / 1000, 3) + " / " +
                  N::Number(bare.simulatorLagUs.Mean() / 1000, 3));
}
