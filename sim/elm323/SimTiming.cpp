/*
 * Supplies the named delay profiles and computes how long one polling exchange takes under them.
 */
#include "sim/elm323/SimTiming.h"

#include <algorithm>
#include <array>

SimTiming SimTiming::Realistic() {
  SimTiming t;
  t.name = "realistic";
  t.responseDelayUs = 30'000;
  t.answerWaitUs = 200'000;
  t.resetUs = 1'000'000;
  t.slowInitUs = 2'500'000;
  t.fastInitUs = 100'000;
  return t;
}

SimTiming SimTiming::Fast() {
  SimTiming t;
  t.name = "fast";
  t.responseDelayUs = 25'000;
  t.answerWaitUs = 55'000;
  t.resetUs = 1'000'000;
  t.slowInitUs = 2'100'000;
  t.fastInitUs = 60'000;
  return t;
}

SimTiming SimTiming::Link() {
  SimTiming t;
  // The delays keep their zero defaults; only byteUs remains.
  t.name = "link";
  return t;
}

std::optional<SimTiming> SimTiming::Named(std::string_view name) {
  for (const SimTiming& t : std::array{Realistic(), Fast(), Link()}) {
    if (t.name == name) return t;
  }
  return std::nullopt;
}

std::int64_t SimTiming::PollExchangeUs(int answerLineBytes) const {
  // The line is printed while the chip waits; the prompt follows both.
  const std::int64_t printing = answerLineBytes * byteUs;
  // Waiting and printing overlap, so the longer one counts. For 12 bytes, printing takes 12504 µs:
  // fast is ruled by its 55000 wait, link by printing, 1042 + 12504 + 2084 = 15630.
  return byteUs + responseDelayUs + std::max(answerWaitUs, printing) + 2 * byteUs;
}
