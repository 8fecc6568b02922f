#include "bench/LinkFigures.h"

#include <algorithm>

void LinkFigures::Add(const LinkFigures& round) {
  const double intervals =
      answersPerSecond * polledSeconds + round.answersPerSecond * round.polledSeconds;
  polledSeconds += round.polledSeconds;
  answersPerSecond = polledSeconds > 0 ? intervals / polledSeconds : 0.0;
  samples += round.samples;
  wrongSamples += round.wrongSamples;
  limitPerSecond = round.limitPerSecond;
  turnaroundUs.Add(round.turnaroundUs);
  stampErrorUs.Add(round.stampErrorUs);
  stampErrorWrittenUs.Add(round.stampErrorWrittenUs);
  simulatorLagUs.Add(round.simulatorLagUs);
  clockUncertaintyUs = std::max(clockUncertaintyUs, round.clockUncertaintyUs);
  stolenMs += round.stolenMs;
}
